#pragma once
// Terrain from a grid of heights: `columns` samples along local x and `rows`
// along local z, `spacing` metres apart, heights (m, local y) row after row
// (index = z × columns + x). Sample (0, 0) sits at the object's origin, the
// grid spreads toward +x and +z. Static or kinematic only.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace fw {

class HeightfieldCollider : public Collider {
 public:
  std::vector<float> heights;
  int columns = 0;
  int rows = 0;
  float spacing = 1.0f;

  void setHeights(std::vector<float> newHeights, int newColumns, int newRows, float newSpacing);
  void markHeightsChanged() { ++version_; }

  ShapeKey shapeKey() const override;
  bool buildShape(ColliderShape& out, const glm::vec3& scale, bool onDynamicBody) const override;
  glm::vec3 shapeOrigin() const override;

  static void describe(Reflect<HeightfieldCollider>& r);

 private:
  bool heightRange(float& low, float& high) const;
  std::uint32_t version_ = 0;
};

}  // namespace fw
