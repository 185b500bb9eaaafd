/*
 * Turns a mesh's vertex and index lists into a Bullet shape, either a convex hull or a triangle
 * tree. A version number, raised when the mesh is replaced or marked as changed, goes into the
 * shape key, and a changed key is what makes the physics world call buildShape again. buildShape
 * fills the caller's ColliderShape and returns false, with a warning, when the lists cannot make a
 * shape.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/core/Log.h"
#include "engine/physics/ColliderShape.h"

namespace fw {

void MeshCollider::setMesh(std::vector<glm::vec3> newVertices, std::vector<int> newIndices) {
  vertices = std::move(newVertices);
  indices = std::move(newIndices);
  ++version_;
}

// Replacing 8 vertices with 8 others leaves both sizes equal, so the version is what tells the two
// meshes apart.
Collider::ShapeKey MeshCollider::shapeKey() const {
  return {static_cast<float>(version_),
          static_cast<float>(vertices.size()),
          static_cast<float>(indices.size()),
          convex ? 1.0f : 0.0f,
          0,
          0,
          0,
          0};
}

bool MeshCollider::buildShape(ColliderShape& out, const glm::vec3& scale, bool onDynamicBody) const {
  if (vertices.empty()) {
    Log::warn("PHYSICS", str(describePath(), ": mesh collider has no vertices, no shape"));
    return false;
  }
  out.floats.reserve(vertices.size() * 3);
  glm::vec3 low(INFINITY), high(-INFINITY);
  for (const glm::vec3& v : vertices) {
    glm::vec3 p = v * scale;
    // A NaN or infinity in one coordinate carries through the sum, so one test covers three.
    if (!std::isfinite(p.x + p.y + p.z)) {
      Log::warn("PHYSICS", str(describePath(), ": mesh vertex is not a number, no shape"));
      return false;
    }
    out.floats.insert(out.floats.end(), {p.x, p.y, p.z});
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  // A flat 2 by 0 by 3 mesh counts as 2 × 0.001 × 3 = 0.006, so it still gets a share of its
  // body's mass.
  glm::vec3 extent = glm::max(high - low, glm::vec3(1e-3f));
  out.volume = extent.x * extent.y * extent.z;

  if (convex || onDynamicBody) {
    out.shape = std::make_unique<btConvexHullShape>(out.floats.data(), static_cast<int>(vertices.size()),
                                                    static_cast<int>(3 * sizeof(float)));
    return true;
  }
  if (indices.empty() || indices.size() % 3 != 0) {
    Log::warn("PHYSICS",
              str(describePath(), ": mesh collider needs indices in threes (has ", indices.size(), "), no shape"));
    return false;
  }
  for (int i : indices) {
    if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
      Log::warn("PHYSICS", str(describePath(), ": mesh index ", i, " outside 0..", vertices.size() - 1, ", no shape"));
      return false;
    }
  }
  // Bullet's vertex array points into these buffers instead of copying them, so they must live in
  // out beside the shape.
  out.ints = indices;
  out.mesh = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(out.ints.size() / 3), out.ints.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(vertices.size()), out.floats.data(), static_cast<int>(3 * sizeof(float)));
  out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
  return true;
}

void MeshCollider::describe(Reflect<MeshCollider>& r) {
  describeCollider(r);
  r.field("vertices", &MeshCollider::vertices);
  r.field("indices", &MeshCollider::indices);
  r.field("convex", &MeshCollider::convex);
}

}  // namespace fw
