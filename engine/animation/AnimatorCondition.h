#pragma once
// One test a transition needs to pass; all of a transition's conditions must hold.
#include <vector>

#include "engine/animation/AnimatorConditionMode.h"
#include "engine/animation/AnimatorParameter.h"
#include "engine/animation/AnimatorParameterValue.h"

namespace fw {

struct AnimatorCondition {
  int parameter = -1;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;

  bool holds(const std::vector<AnimatorParameter>& parameters, const std::vector<AnimatorParameterValue>& values) const;
  // True when the condition reads a trigger (which the transition then consumes).
  bool usesTrigger(const std::vector<AnimatorParameter>& parameters) const;
};

}  // namespace fw
