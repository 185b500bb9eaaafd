#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size.
//
// The corner it is measured from depends on who uses it: RectTransform and
// the canvas work bottom-left, y up (like pointer positions); GUI labels take
// rectangles from the top-left of the window, y down.
#include <algorithm>

#include <glm/vec2.hpp>

namespace fw {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Half-open on the maximum side, so two rectangles that share an edge never
  // both contain a point on it.
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

  // The overlap of two rectangles (zero size when they do not meet).
  Rect intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }

  bool operator==(const Rect&) const = default;
};

}  // namespace fw

#include "engine/reflect/FieldTraits.h"

namespace fw {

// Scene field: [x, y, width, height].
template <>
struct FieldTraits<Rect> : ValueFieldTraits<Rect> {
  static const char* name() { return "rect [x, y, width, height]"; }
  static void read(Rect& v, const nlohmann::json& j, FieldContext& ctx) {
    float f[4];
    detail::readFloats(f, 4, j, ctx, "an array [x, y, width, height]");
    v = Rect(f[0], f[1], f[2], f[3]);
  }
};

}  // namespace fw
