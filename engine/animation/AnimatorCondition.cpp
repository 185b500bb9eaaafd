/*
 * Tests one transition condition against an animator's current values, with one index reaching
 * both a parameter's declaration and its value. Both methods only read; clearing a trigger is left
 * to the caller.
 */
#include "engine/animation/AnimatorCondition.h"

namespace fw {

bool AnimatorCondition::holds(const std::vector<AnimatorParameter>& parameters,
                              const std::vector<AnimatorParameterValue>& values) const {
  // The index must fit both arrays; the default -1 or a value array that is too short makes the
  // condition fail.
  if (parameter < 0 || static_cast<std::size_t>(parameter) >= parameters.size() ||
      static_cast<std::size_t>(parameter) >= values.size()) {
    return false;
  }
  const AnimatorParameter& p = parameters[static_cast<std::size_t>(parameter)];
  const AnimatorParameterValue& v = values[static_cast<std::size_t>(parameter)];
  const bool isInt = p.type == AnimatorParameterType::Int;
  const float number = isInt ? static_cast<float>(v.i) : v.f;
  switch (mode) {
    case AnimatorConditionMode::Greater: return number > threshold;
    case AnimatorConditionMode::Less: return number < threshold;
    // For an int the threshold loses its fraction, so 2.9 equals a value of 2; a float must match
    // exactly.
    case AnimatorConditionMode::Equals: return isInt ? v.i == static_cast<int>(threshold) : v.f == threshold;
    case AnimatorConditionMode::NotEquals: return isInt ? v.i != static_cast<int>(threshold) : v.f != threshold;
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::Trigger: return v.b;
    case AnimatorConditionMode::IfNot: return !v.b;
  }
  return false;
}

bool AnimatorCondition::usesTrigger(const std::vector<AnimatorParameter>& parameters) const {
  if (parameter < 0 || static_cast<std::size_t>(parameter) >= parameters.size()) return false;
  // IfNot is left out because it passes while the trigger is clear, with nothing to consume.
  return parameters[static_cast<std::size_t>(parameter)].type == AnimatorParameterType::Trigger &&
         (mode == AnimatorConditionMode::Trigger || mode == AnimatorConditionMode::If);
}

}  // namespace fw
