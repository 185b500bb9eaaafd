#pragma once
// A number picked at random between min and max (equal for a constant).
// In scene files: a number, or [min, max].
namespace fw {

struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;

  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}  // a constant is a range of one value
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}

  // `t` in 0..1 picks the value between min and max.
  float at(float t) const { return min + (max - min) * t; }
  bool operator==(const FloatRange&) const = default;
};

}  // namespace fw
