#pragma once
// A built Bullet shape and everything it points into (physics layer only:
// includes Bullet).
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace fw {

struct ColliderShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;  // triangle meshes: the index/vertex view
  std::vector<float> floats;                         // vertex or height data the shape reads
  std::vector<int> ints;                             // triangle indices
  float volume = 0.0f;                               // m³, shares a body's mass between its colliders

  void clear() {
    shape.reset();
    mesh.reset();
    floats.clear();
    ints.clear();
    volume = 0.0f;
  }
};

}  // namespace fw
