#pragma once
// The kinds of animator parameter. A trigger is a bool that a transition
// clears when it fires on it.
namespace fw {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

const char* parameterTypeName(AnimatorParameterType type);

}  // namespace fw
