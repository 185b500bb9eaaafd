#pragma once
// An animator's current value of one parameter; which member counts follows
// the parameter's type (bool and trigger share `b`).
namespace fw {

struct AnimatorParameterValue {
  float f = 0.0f;
  int i = 0;
  bool b = false;
};

}  // namespace fw
