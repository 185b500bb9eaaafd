#pragma once
// A triangle mesh in the object's local space: `vertices` (m) and `indices`
// (three per triangle), from scene data or setMesh. A static or kinematic
// mesh collides as its triangles; on a dynamic body, or with `convex`, it
// collides as the convex hull of its vertices. Code that edits the lists in
// place calls markMeshChanged() so the next step rebuilds the shape. Bullet
// gets triangles no longer than 4 m (longer ones are split).
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace fw {

class MeshCollider : public Collider {
 public:
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;
  bool convex = false;

  void setMesh(std::vector<glm::vec3> newVertices, std::vector<int> newIndices);
  void markMeshChanged() { ++version_; }

  ShapeKey shapeKey() const override;
  bool buildShape(ColliderShape& out, const glm::vec3& scale, bool onDynamicBody) const override;

  static void describe(Reflect<MeshCollider>& r);

 private:
  // Halves triangles (vertex floats x, y, z; indices in threes) across their
  // longest edge until no edge is longer than Bullet handles well.
  static void splitLargeTriangles(std::vector<float>& floats, std::vector<int>& ints);

  std::uint32_t version_ = 0;
};

}  // namespace fw
