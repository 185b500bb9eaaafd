#pragma once
// The one argument a bound operation can take: none, bool, int, float or string
// (buttons, sliders, animation events and scheduled calls all pass one of these).
#include <string>
#include <variant>

namespace fw {

using Arg = std::variant<std::monostate, bool, int, float, std::string>;

enum class ArgKind { None, Bool, Int, Float, String };

const char* argKindName(ArgKind kind);

}  // namespace fw
