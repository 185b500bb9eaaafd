/*
 * Builds a Bullet terrain shape from the height grid. heightRange both validates the grid and
 * finds its lowest and highest values, which buildShape hands to Bullet and shapeOrigin uses to
 * place the shape, so the two agree on what counts as a usable grid.
 */
#include "engine/physics/HeightfieldCollider.h"

#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/Log.h"
#include "engine/physics/ColliderShape.h"

namespace fw {

void HeightfieldCollider::setHeights(std::vector<float> newHeights, int newColumns, int newRows, float newSpacing) {
  heights = std::move(newHeights);
  columns = newColumns;
  rows = newRows;
  spacing = newSpacing;
  // The shape key holds the version and not the heights themselves, so new values in a grid of the
  // same size are noticed only through this count.
  ++version_;
}

Collider::ShapeKey HeightfieldCollider::shapeKey() const {
  return {static_cast<float>(version_),
          static_cast<float>(heights.size()),
          static_cast<float>(columns),
          static_cast<float>(rows),
          spacing,
          0,
          0,
          0};
}

bool HeightfieldCollider::heightRange(float& low, float& high) const {
  // The negated comparison also rejects a NaN spacing. A grid of 2 columns and 3 rows needs
  // exactly 6 heights.
  if (columns < 2 || rows < 2 || heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) ||
      !(spacing > 0.0f) || !std::isfinite(spacing)) {
    return false;
  }
  low = INFINITY;
  high = -INFINITY;
  for (float h : heights) {
    if (!std::isfinite(h)) return false;
    low = std::min(low, h);
    high = std::max(high, h);
  }
  return true;
}

// With 5 columns, 3 rows, spacing 2 and heights from 1 to 5 the origin is (4, 3, 2).
glm::vec3 HeightfieldCollider::shapeOrigin() const {
  float low = 0.0f, high = 0.0f;
  if (!heightRange(low, high)) return glm::vec3(0.0f);
  // Bullet centres the grid on its bounding box.
  return {0.5f * static_cast<float>(columns - 1) * spacing, 0.5f * (low + high),
          0.5f * static_cast<float>(rows - 1) * spacing};
}

bool HeightfieldCollider::buildShape(ColliderShape& out, const glm::vec3& scale, bool onDynamicBody) const {
  if (onDynamicBody) {
    Log::warn("PHYSICS", str(describePath(), ": a heightfield cannot be on a dynamic body, no shape"));
    return false;
  }
  float low = 0.0f, high = 0.0f;
  if (!heightRange(low, high)) {
    Log::warn("PHYSICS", str(describePath(), ": heightfield needs columns, rows ≥ 2, columns × rows heights (", columns,
                             " × ", rows, " for ", heights.size(), ") and spacing > 0, all numbers; no shape"));
    return false;
  }
  // Bullet reads the heights through a pointer and does not copy them, so this vector must outlive
  // the shape and must not be reallocated.
  out.floats = heights;
  auto field = std::make_unique<btHeightfieldTerrainShape>(columns, rows, out.floats.data(), low, high, 1, false);
  glm::vec3 s = glm::abs(scale);
  // Bullet's grid has samples one unit apart, so the spacing goes into the x and z scale; heights
  // take only the object's scale.
  field->setLocalScaling(btVector3(spacing * s.x, s.y, spacing * s.z));
  out.shape = std::move(field);
  out.volume = 0.0f;
  return true;
}

void HeightfieldCollider::describe(Reflect<HeightfieldCollider>& r) {
  describeCollider(r);
  r.field("heights", &HeightfieldCollider::heights);
  r.field("columns", &HeightfieldCollider::columns);
  r.field("rows", &HeightfieldCollider::rows);
  r.field("spacing", &HeightfieldCollider::spacing);
}

}  // namespace fw
