#include "bike/rear_suspensionAmmo.h"

#include "engine/math/Euler.h"

namespace fw {

void rear_suspensionAmmo::update() {
  // A missing mount reads as a MissingReference, logged once by the engine.
  transform()->lookAt(target->position(), kVecUp);
  const float qx = pendulumAngle->localRotation().x;
  ammoSpring->setLocalScale(glm::vec3(1.0f, kSpringPerQx * qx + kSpringRest, 1.0f));
}

void rear_suspensionAmmo::describe(Reflect<rear_suspensionAmmo>& r) {
  r.field("target", &rear_suspensionAmmo::target);
  r.field("ammoSpring", &rear_suspensionAmmo::ammoSpring);
  r.field("pendulumAngle", &rear_suspensionAmmo::pendulumAngle);
}

}  // namespace fw
