#pragma once
// One point of contact between two colliders, seen from one of them.
#include <glm/glm.hpp>

namespace fw {

struct ContactPoint {
  glm::vec3 point{0.0f};    // world position, midway between the two surfaces
  glm::vec3 normal{0.0f};   // unit, from the other collider toward this one (the way this one is pushed)
  float separation = 0.0f;  // metres; negative while the shapes overlap
};

}  // namespace fw
