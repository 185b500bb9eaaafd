/*
 * Turns the box's size and the object's scale into a Bullet shape centred on its own origin; the
 * offset is left to shapeOrigin.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/ColliderShape.h"

namespace fw {

Collider::ShapeKey BoxCollider::shapeKey() const {
  return {center.x, center.y, center.z, size.x, size.y, size.z, 0, 0};
}

bool BoxCollider::buildShape(ColliderShape& out, const glm::vec3& scale, bool /*onDynamicBody*/) const {
  // A mirrored scale is harmless: size 1 at scale -2 gives half 1.
  glm::vec3 half = glm::abs(size * scale) * 0.5f;
  if (!std::isfinite(half.x + half.y + half.z)) {
    Log::warn("PHYSICS", str(describePath(), ": box size is not a number, no shape"));
    return false;
  }
  // Keeps a flat box from having zero thickness or volume.
  half = glm::max(half, glm::vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  // Bullet keeps a collision margin inside the box; thin boxes need a thinner one.
  float smallest = std::min({half.x, half.y, half.z});
  // A half-thickness of 0.05 gives margin 0.01; from 0.2 upwards it stays 0.04.
  box->setMargin(std::min(0.04f, smallest * 0.2f));
  out.shape = std::move(box);
  out.volume = 8.0f * half.x * half.y * half.z;
  return true;
}

void BoxCollider::describe(Reflect<BoxCollider>& r) {
  describeCollider(r);
  r.field("center", &BoxCollider::center);
  r.field("size", &BoxCollider::size);
}

}  // namespace fw
