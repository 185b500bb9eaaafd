#pragma once
// The engine's one seeded random generator (main thread only).
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Errors.h"

namespace fw {

class Random {
 public:
  static void seed(std::uint64_t seed);
  // Integer in [min, max): the upper bound is excluded; max <= min answers min.
  static int range(int min, int max);
  // Float in [min, max]: both bounds included.
  static float range(float min, float max);
  static float value();  // [0, 1]
  static std::mt19937_64& generator();

  // A random element; an empty list is a configuration error, not undefined behaviour.
  template <typename T>
  static const T& pick(const std::vector<T>& list, const char* what = "list") {
    if (list.empty()) throw ConfigurationError(std::string("random pick from empty ") + what);
    return list[static_cast<std::size_t>(range(0, static_cast<int>(list.size())))];
  }
  template <typename T>
  static int pickIndex(const std::vector<T>& list, const char* what = "list") {
    if (list.empty()) throw ConfigurationError(std::string("random pick from empty ") + what);
    return range(0, static_cast<int>(list.size()));
  }
};

}  // namespace fw
