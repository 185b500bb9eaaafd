/*
 * Turns the capsule's fields and the object's scale into one of Bullet's three capsule classes,
 * one per axis. The shape is built around its own origin; the centre reaches the caller through
 * shapeOrigin instead.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/physics/ColliderShape.h"

namespace fw {

Collider::ShapeKey CapsuleCollider::shapeKey() const {
  return {center.x, center.y, center.z, radius, height, static_cast<float>(direction), 0, 0};
}

bool CapsuleCollider::buildShape(ColliderShape& out, const glm::vec3& scale, bool /*onDynamicBody*/) const {
  int axis = direction;
  if (axis < 0 || axis > 2) {
    Log::warn("PHYSICS", str(describePath(), ": capsule direction ", direction, " is not 0, 1 or 2; using 1 (y)"));
    axis = 1;
  }
  glm::vec3 s = glm::abs(scale);
  float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  float r = std::fabs(radius) * across;
  float total = std::fabs(height) * s[axis];
  // One test covers both sizes, since a NaN or infinity in either makes the sum non-finite.
  if (!std::isfinite(r + total)) {
    Log::warn("PHYSICS", str(describePath(), ": capsule size is not a number, no shape"));
    return false;
  }
  r = std::max(r, 1e-4f);
  // Radius 0.5 and height 2 leave a cylinder of 1; height 0.5 would leave -0.5, so it is held at 0
  // and the capsule becomes a sphere.
  float cylinder = std::max(0.0f, total - 2.0f * r);  // Bullet's height leaves the caps out
  if (axis == 0) {
    out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
  } else if (axis == 1) {
    out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
  } else {
    out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
  }
  // Cylinder plus the two caps as one sphere: r 0.5 and cylinder 1 give about 1.31.
  out.volume = glm::pi<float>() * r * r * (cylinder + 4.0f / 3.0f * r);
  return true;
}

void CapsuleCollider::describe(Reflect<CapsuleCollider>& r) {
  describeCollider(r);
  r.field("center", &CapsuleCollider::center);
  r.field("radius", &CapsuleCollider::radius);
  r.field("height", &CapsuleCollider::height);
  r.field("direction", &CapsuleCollider::direction);
}

}  // namespace fw
