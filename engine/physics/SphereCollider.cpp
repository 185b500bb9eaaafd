/*
 * Turns a centre, a radius and the object's scale into a Bullet sphere plus the volume that goes
 * with it.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/physics/ColliderShape.h"

namespace fw {

Collider::ShapeKey SphereCollider::shapeKey() const { return {center.x, center.y, center.z, radius, 0, 0, 0, 0}; }

bool SphereCollider::buildShape(ColliderShape& out, const glm::vec3& scale, bool /*onDynamicBody*/) const {
  glm::vec3 s = glm::abs(scale);
  // A sphere cannot stretch, so the largest absolute axis counts: radius 0.5 at scale (1, -3, 2)
  // gives 1.5.
  float r = std::fabs(radius) * std::max({s.x, s.y, s.z});
  if (!std::isfinite(r)) {
    Log::warn("PHYSICS", str(describePath(), ": sphere radius is not a number, no shape"));
    return false;
  }
  // Runs after the finite check, because std::max would let a NaN through.
  r = std::max(r, 1e-4f);
  out.shape = std::make_unique<btSphereShape>(r);
  out.volume = 4.0f / 3.0f * glm::pi<float>() * r * r * r;
  return true;
}

void SphereCollider::describe(Reflect<SphereCollider>& r) {
  describeCollider(r);
  r.field("center", &SphereCollider::center);
  r.field("radius", &SphereCollider::radius);
}

}  // namespace fw
