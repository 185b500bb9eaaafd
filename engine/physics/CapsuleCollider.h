#pragma once
// A capsule around `center`: `height` (m, end to end, caps included) along
// the local axis `direction` (0 x, 1 y, 2 z), `radius` (m). The scale along
// the axis scales the height, the larger of the other two the radius.
#include "engine/physics/Collider.h"

namespace fw {

class CapsuleCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ShapeKey shapeKey() const override;
  bool buildShape(ColliderShape& out, const glm::vec3& scale, bool onDynamicBody) const override;
  glm::vec3 shapeOrigin() const override { return center; }

  static void describe(Reflect<CapsuleCollider>& r);
};

}  // namespace fw
