#pragma once
// Checked helpers for game code: out-of-range indices, picks from empty lists
// and zero-length directions throw a ConfigurationError (which the engine logs
// and survives) instead of reaching undefined behaviour.
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace fw {

template <typename Container>
auto& checkedAt(Container& list, long long index, const char* what) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    throw ConfigurationError(str("index ", index, " out of range for ", what, " (size ", list.size(), ")"));
  }
  return list[static_cast<std::size_t>(index)];
}

// Clamps an index into 0..size-1, logging a configuration error when it had
// to move; the caller must make sure the list is not empty.
inline int clampIndex(long long index, std::size_t size, const char* what) {
  if (size == 0) throw ConfigurationError(str("empty list: ", what));
  if (index < 0 || static_cast<std::size_t>(index) >= size) {
    long long clamped = index < 0 ? 0 : static_cast<long long>(size) - 1;
    Log::error("CONFIG", str(what, ": index ", index, " out of range 0..", size - 1, ", using ", clamped));
    return static_cast<int>(clamped);
  }
  return static_cast<int>(index);
}

// Unit vector along `v`; throws when `v` has no usable length.
inline glm::vec3 checkedNormalize(const glm::vec3& v, const char* what) {
  float len = glm::length(v);
  if (!(len > 1e-6f) || !std::isfinite(len)) throw ConfigurationError(str("zero-length direction: ", what));
  return v / len;
}

}  // namespace fw
