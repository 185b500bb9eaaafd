/*
 * Holds a colour as four floats, opaque white by default, with exact comparison and a
 * per-component blend.
 */
#pragma once
// Linear RGBA colour, components 0..1.
#include <glm/glm.hpp>

namespace fw {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  glm::vec4 vec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // t is not clamped: going from 0 to 1, t = 0.25 gives 0.25 and t = 1.5 gives 1.5.
  static Color lerp(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

}  // namespace fw
