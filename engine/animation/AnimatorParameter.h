#pragma once
// A named input of a controller's state machines and blend trees, with the
// value an animator starts from.
#include <string>

#include "engine/animation/AnimatorParameterType.h"

namespace fw {

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;  // bools; triggers always start cleared
};

}  // namespace fw
