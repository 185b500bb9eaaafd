#pragma once
// Helpers on the engine's axis-aligned Bounds (engine/physics/Bounds.h) for
// the renderer: an empty box (negative extents: nothing to draw), growing,
// overlap and the box around a transformed box.
#include <glm/glm.hpp>

#include "engine/physics/Bounds.h"

namespace fw {

class BoundsMath {
 public:
  static Bounds empty() { return Bounds{glm::vec3(0.0f), glm::vec3(-1.0f)}; }
  static bool isEmpty(const Bounds& b) { return b.extents.x < 0.0f || b.extents.y < 0.0f || b.extents.z < 0.0f; }
  static Bounds fromMinMax(const glm::vec3& lo, const glm::vec3& hi) {
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }

  static void encapsulate(Bounds& b, const glm::vec3& p) {
    b = isEmpty(b) ? Bounds{p, glm::vec3(0.0f)} : fromMinMax(glm::min(b.min(), p), glm::max(b.max(), p));
  }
  static void encapsulate(Bounds& b, const Bounds& other) {
    if (isEmpty(other)) return;
    b = isEmpty(b) ? other : fromMinMax(glm::min(b.min(), other.min()), glm::max(b.max(), other.max()));
  }
  // Grows every side by half of `amount`.
  static void expand(Bounds& b, float amount) {
    if (!isEmpty(b)) b.extents += glm::vec3(amount * 0.5f);
  }
  static bool intersects(const Bounds& a, const Bounds& b) {
    if (isEmpty(a) || isEmpty(b)) return false;
    glm::vec3 d = glm::abs(b.center - a.center);
    glm::vec3 e = a.extents + b.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  // The box around `b` after the affine matrix `m`.
  static Bounds transformed(const Bounds& b, const glm::mat4& m) {
    if (isEmpty(b)) return empty();
    glm::vec3 c = glm::vec3(m * glm::vec4(b.center, 1.0f));
    glm::mat3 a = glm::mat3(m);
    glm::vec3 e(0.0f);
    for (int col = 0; col < 3; ++col) e += glm::abs(a[col]) * b.extents[col];
    return Bounds{c, e};
  }
};

}  // namespace fw
