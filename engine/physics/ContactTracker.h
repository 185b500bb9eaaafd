#pragma once
// Turns Bullet's contact manifolds into enter/exit callbacks. After each step
// it collects the collider pairs that touch (points no farther apart than
// kContactOffset), compares them with the previous step's, and calls
// onCollisionEnter/Exit or onTriggerEnter/Exit on both sides: exits first,
// then enters, in registration order of the colliders.
//
// A side whose collider has been disabled or destroyed is not called; the
// other side gets its exit (a trigger exit only while the other collider
// still exists, since the hook takes a plain pointer). Hooks that throw are
// logged through the World and the remaining callbacks still run.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/ContactPoint.h"

class btCollisionDispatcher;
class btCollisionObject;

namespace fw {

class Collider;
class Rigidbody;
class World;
struct ColliderState;

class ContactTracker {
 public:
  static constexpr float kContactOffset = 0.01f;  // m

  void update(btCollisionDispatcher& dispatcher, World& world);
  void clear() { touching_.clear(); }
  std::size_t touchingCount() const { return touching_.size(); }

 private:
  struct Touch {
    std::uint64_t seqA = 0, seqB = 0;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    bool trigger = false;
    std::vector<ContactPoint> points;  // seen from a
    glm::vec3 impulse{0.0f};           // on a
    glm::vec3 relativeVelocity{0.0f};  // a's minus b's, at the first point
  };
  using Key = std::pair<std::uint64_t, std::uint64_t>;

  static ColliderState* colliderOf(const btCollisionObject* object, int index);
  static void deliver(World& world, const Touch& touch, bool enter, bool sideA);

  std::map<Key, Touch> touching_;
};

}  // namespace fw
