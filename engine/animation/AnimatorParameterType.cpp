/*
 * Turns a parameter type into a lowercase word for messages, or "?" for a value outside the
 * enumerators.
 */
#include "engine/animation/AnimatorParameterType.h"

namespace fw {

const char* parameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace fw
