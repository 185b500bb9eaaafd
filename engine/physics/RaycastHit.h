#pragma once
// The answer to a ray cast.
#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace fw {

class Collider;
class Rigidbody;

struct RaycastHit {
  glm::vec3 point{0.0f};   // world position of the hit
  glm::vec3 normal{0.0f};  // unit surface normal at the hit, facing the ray's origin side
  float distance = 0.0f;   // metres from the ray's origin
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the collider's body; empty for a static collider
};

}  // namespace fw
