#pragma once
// A sphere of `radius` (m) around `center`; the largest axis of the object's
// scale scales it.
#include "engine/physics/Collider.h"

namespace fw {

class SphereCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;

  ShapeKey shapeKey() const override;
  bool buildShape(ColliderShape& out, const glm::vec3& scale, bool onDynamicBody) const override;
  glm::vec3 shapeOrigin() const override { return center; }

  static void describe(Reflect<SphereCollider>& r);
};

}  // namespace fw
