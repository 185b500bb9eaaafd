#pragma once
// Where a wheel touches the ground this step (WheelCollider::getGroundHit).
#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace fw {

class Collider;

struct WheelHit {
  glm::vec3 point{0.0f};        // world contact point (where the ray met the ground)
  glm::vec3 normal{0.0f};       // ground normal there
  glm::vec3 forwardDir{0.0f};   // the tyre's rolling direction on the ground (steer included)
  glm::vec3 sidewaysDir{0.0f};  // the tyre's sideways direction on the ground (to the right)
  float force = 0.0f;           // suspension force this step, N (the tyre's load)
  float forwardSlip = 0.0f;     // positive while braking, negative while driving
  float sidewaysSlip = 0.0f;    // positive while sliding to the right
  Ref<Collider> collider;
};

}  // namespace fw
