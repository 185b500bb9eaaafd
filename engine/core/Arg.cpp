/*
 * Turns an argument kind into a readable word, with "?" for a value outside the enum.
 */
#include "engine/core/Arg.h"

namespace fw {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "nothing";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
  }
  return "?";
}

}  // namespace fw
