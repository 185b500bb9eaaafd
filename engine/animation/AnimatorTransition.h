#pragma once
// A move from one state (or from any state) to another within a layer. It
// fires when every condition holds and, with an exit time, when the source
// state's normalized time reaches `exitTime` (for a looping source below 1:
// each time the loop passes that point). Firing clears the triggers its
// conditions read. A transition needs at least one condition or an exit time.
#include <vector>

#include "engine/animation/AnimatorCondition.h"

namespace fw {

struct AnimatorTransition {
  static constexpr int kAnyState = -1;

  int from = kAnyState;  // state index in the layer, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;             // normalized time of the source
  float duration = 0.0f;             // seconds of cross-fade (scaled by the animator's speed)
  float offset = 0.0f;               // normalized time the destination starts at
  bool canTransitionToSelf = false;  // Any-State transitions only: may restart the current state
};

}  // namespace fw
