#pragma once
// A snapshot of a layer's current (or next) state, as getCurrentStateInfo
// answers it.
#include <string>
#include <string_view>

namespace fw {

struct AnimatorStateInfo {
  std::string name;              // empty when the layer has no such state
  float normalizedTime = 0.0f;   // 0 at the start; the integer part counts completed loops
  float length = 0.0f;           // seconds of one pass at rate 1
  float speed = 1.0f;            // the state's own speed
  float speedMultiplier = 1.0f;  // its speed parameter's value (1 without one)
  bool loop = false;

  bool isName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace fw
