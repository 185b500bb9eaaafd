/*
 * Teleports the bicycle and clears its motion, so no earlier speed or spin carries over.
 */
#include "tests/ride/RideTestKit.h"

#include "engine/physics/Rigidbody.h"

namespace fw::test {

void RideWorld::placeBike(const glm::vec3& position) const {
  GameObject* b = bike();
  ASSERT_NE(b, nullptr);
  b->transform()->setPosition(position);
  // glm::quat takes w first, so this is the identity rotation.
  b->transform()->setRotation(glm::quat(1, 0, 0, 0));
  if (auto* body = b->getComponent<Rigidbody>()) {
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
  }
}

}  // namespace fw::test
