#pragma once
// The one query a wheel needs from the physics world: a filtered ray cast.
// PhysicsWorld implements it on Bullet; a test may stand in its own ground.
#include <glm/glm.hpp>

#include "engine/physics/RaycastHit.h"
#include "engine/physics/RaycastQuery.h"

namespace fw {

class RayCaster {
 public:
  virtual ~RayCaster() = default;
  // Nearest hit along the unit `direction` within `maxDistance` metres.
  virtual bool castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                       const RaycastQuery& query, RaycastHit& hit) = 0;
};

}  // namespace fw
