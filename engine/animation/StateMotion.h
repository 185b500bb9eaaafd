#pragma once
// What a state plays at the moment: its clips with their weights (one clip,
// or a blend tree's children weighted by the parameters), its length and its
// rate. Shared by the state machine (time, exit times) and the pose and
// event evaluation.
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorParameterValue.h"
#include "engine/animation/AnimatorState.h"

namespace fw {

class StateMotion {
 public:
  struct WeightedClip {
    int clip;      // controller clip slot
    float weight;  // 0..1, summing to 1 over a state
  };

  // The state's clips with weight above 0 (appended to `out`).
  static void clips(const AnimatorController& controller, const AnimatorState& state,
                    const std::vector<AnimatorParameterValue>& values, std::vector<WeightedClip>& out);
  // Seconds one pass of the state lasts at rate 1 (a blend tree: the weighted
  // mean of its children's lengths over their time scales). A state without
  // a usable length counts as 1 s.
  static double length(const AnimatorController& controller, const AnimatorState& state,
                       const std::vector<AnimatorParameterValue>& values);
  // The state's speed times its speed parameter (a parameter that is not a
  // finite number counts as 1).
  static float rate(const AnimatorState& state, const std::vector<AnimatorParameterValue>& values);
};

}  // namespace fw
