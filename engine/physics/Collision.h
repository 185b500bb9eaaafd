#pragma once
// What onCollisionEnter/onCollisionExit receive: the contact with another
// collider, seen from the receiving side. Handles read as empty when their
// target is gone (a static collider has no rigidbody).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/ContactPoint.h"

namespace fw {

class Collider;
class Rigidbody;

struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<Rigidbody> rigidbody;    // the other collider's body; empty for a static collider
  Ref<GameObject> gameObject;  // the other collider's object
  Ref<Collider> thisCollider;  // the receiving side's collider
  int contactCount = 0;        // contact points this step (0 on exit)
  std::vector<ContactPoint> contacts;
  // This side's velocity minus the other's at the first contact point, before
  // the step's contact response (m/s); zero on exit.
  glm::vec3 relativeVelocity{0.0f};
  // Sum of the contact impulses the step applied to this side (N·s).
  glm::vec3 impulse{0.0f};

  Transform* transform() const {
    GameObject* o = gameObject.get();
    return o ? o->transform() : nullptr;
  }
};

}  // namespace fw
