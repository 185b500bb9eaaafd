#pragma once
// A keyboard key as the input layer keeps it: SDL's key code value (the
// layout-mapped key, SDLK_*) held as a plain integer, so headers that name
// keys need no SDL header. InputNames turns key names into codes.
#include <cstdint>

namespace fw {

using KeyCode = std::int32_t;

// No key (SDLK_UNKNOWN).
inline constexpr KeyCode kKeyUnknown = 0;

}  // namespace fw
