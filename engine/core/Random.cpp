/*
 * Draws its values from one shared generator with a fixed starting seed, so an unseeded run
 * repeats the same sequence.
 */
#include "engine/core/Random.h"

namespace fw {

std::mt19937_64& Random::generator() {
  static std::mt19937_64 gen(20261223ULL);
  return gen;
}

void Random::seed(std::uint64_t seed) { generator().seed(seed); }

int Random::range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits because max - min can overflow int. The distribution includes both ends,
  // hence span - 1: range(3, 7) has span 4, draws 0..3 and returns 3..6.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  std::uniform_int_distribution<std::uint64_t> dist(0, span - 1);
  return static_cast<int>(min + static_cast<std::int64_t>(dist(generator())));
}

float Random::value() {
  // 53 random bits over 2^53 - 1 reach both 0 and 1.
  constexpr double kMax = static_cast<double>((1ULL << 53) - 1);
  return static_cast<float>(static_cast<double>(generator()() >> 11) / kMax);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace fw
