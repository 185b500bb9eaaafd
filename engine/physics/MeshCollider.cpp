#include "engine/physics/MeshCollider.h"

#include <cmath>
#include <vector>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/core/Log.h"
#include "engine/physics/ColliderShape.h"

namespace fw {

namespace {

// Longest triangle edge (m) handed to Bullet. Its test of a box against a
// triangle loses the contact when the triangle is hundreds of times larger
// than the box and the box meets it on an edge (a bicycle lying on its side
// on a 400 m ground face sinks through it), so longer triangles are halved
// across their longest edge until they fit.
constexpr float kMaxTriangleEdge = 4.0f;
// The most triangles a split may produce, so a huge mesh cannot run away.
constexpr std::size_t kMaxSplitTriangles = 200000;

glm::vec3 vertexAt(const std::vector<float>& floats, int i) {
  const std::size_t k = static_cast<std::size_t>(i) * 3;
  return {floats[k], floats[k + 1], floats[k + 2]};
}

}  // namespace

void MeshCollider::splitLargeTriangles(std::vector<float>& floats, std::vector<int>& ints) {
  std::vector<int> pending = ints;  // a stack of triangles, three indices each
  std::vector<int> done;
  done.reserve(ints.size());
  while (pending.size() >= 3) {
    int t[3];
    for (int k = 2; k >= 0; --k) {
      t[k] = pending.back();
      pending.pop_back();
    }
    // The longest edge: from corner e to corner e + 1.
    int e = 0;
    float longest = -1.0f;
    for (int k = 0; k < 3; ++k) {
      const float len = glm::length(vertexAt(floats, t[k]) - vertexAt(floats, t[(k + 1) % 3]));
      if (len > longest) {
        longest = len;
        e = k;
      }
    }
    if (longest <= kMaxTriangleEdge || (done.size() + pending.size()) / 3 >= kMaxSplitTriangles) {
      done.insert(done.end(), {t[0], t[1], t[2]});
      continue;
    }
    const int a = t[e], b = t[(e + 1) % 3], c = t[(e + 2) % 3];
    const glm::vec3 mid = 0.5f * (vertexAt(floats, a) + vertexAt(floats, b));
    const int m = static_cast<int>(floats.size() / 3);
    floats.insert(floats.end(), {mid.x, mid.y, mid.z});
    // Both halves keep the winding of the original: (a, m, c) and (m, b, c).
    pending.insert(pending.end(), {a, m, c, m, b, c});
  }
  ints = std::move(done);
}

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
    if (!std::isfinite(p.x + p.y + p.z)) {
      Log::warn("PHYSICS", str(describePath(), ": mesh vertex is not a number, no shape"));
      return false;
    }
    out.floats.insert(out.floats.end(), {p.x, p.y, p.z});
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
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
  out.ints = indices;
  splitLargeTriangles(out.floats, out.ints);
  out.mesh = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(out.ints.size() / 3), out.ints.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(out.floats.size() / 3), out.floats.data(), static_cast<int>(3 * sizeof(float)));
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
