#pragma once
// The Bullet side of one physics world: the collision configuration,
// dispatcher, broadphase, solver and dynamics world, made and destroyed
// together, plus the few pair-cache chores the engine repeats (physics layer
// only: includes Bullet).
#include <btBulletDynamicsCommon.h>

#include <memory>

#include <glm/glm.hpp>

#include "engine/physics/SpinLimitedDynamicsWorld.h"

namespace fw {

class BulletWorld {
 public:
  BulletWorld();
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  // Bullet's world with the angular speed limit inside its step.
  SpinLimitedDynamicsWorld& dynamics() { return *dynamics_; }
  const SpinLimitedDynamicsWorld& dynamics() const { return *dynamics_; }
  btCollisionDispatcher& dispatcher() { return *dispatcher_; }

  // m/s²; what dynamic bodies with gravity on fall with.
  const glm::vec3& gravity() const { return gravity_; }
  void setGravity(const glm::vec3& g);

  // Bullet keeps a pair filter's verdict while two objects stay close: forget
  // the pairs of `object` and have the broadphase find them again.
  void refreshPairs(btCollisionObject* object);
  // Drops the contact caches of `object`'s pairs (its shape changed).
  void cleanPairs(btCollisionObject& object);

 private:
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<SpinLimitedDynamicsWorld> dynamics_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace fw
