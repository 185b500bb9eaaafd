#pragma once
// A box: `size` (m) along the object's local axes, centred on `center`.
#include "engine/physics/Collider.h"

namespace fw {

class BoxCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};

  ShapeKey shapeKey() const override;
  bool buildShape(ColliderShape& out, const glm::vec3& scale, bool onDynamicBody) const override;
  glm::vec3 shapeOrigin() const override { return center; }

  static void describe(Reflect<BoxCollider>& r);
};

}  // namespace fw
