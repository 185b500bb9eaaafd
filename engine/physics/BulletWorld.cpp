/*
 * Assembles Bullet's collision and solver parts into one dynamics world and keeps the gravity
 * value beside it. Both pair functions go through an object's broadphase proxy, so they do nothing
 * while it has none.
 */
#include "engine/physics/BulletWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/BulletMath.h"

namespace fw {

BulletWorld::BulletWorld() {
  // Each part exists before whatever takes its raw pointer.
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ =
      std::make_unique<SpinLimitedDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->setGravity(toBt(gravity_));
  // Static shapes only move when the game moves them; we update those ourselves.
  dynamics_->setForceUpdateAllAabbs(false);
}

// Members go in reverse order: the dynamics world before what it points at.
BulletWorld::~BulletWorld() = default;

void BulletWorld::setGravity(const glm::vec3& g) {
  gravity_ = g;
  dynamics_->setGravity(toBt(g));
}

void BulletWorld::refreshPairs(btCollisionObject* object) {
  btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
  if (!proxy) return;
  // The filter runs only when a pair is added, so the old pairs must go first.
  broadphase_->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, dispatcher_.get());
  // The box is unchanged, and a plain setAabb could skip the pair search. The cast holds because
  // the constructor makes a btDbvtBroadphase.
  static_cast<btDbvtBroadphase*>(broadphase_.get())
      ->setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher_.get());
}

void BulletWorld::cleanPairs(btCollisionObject& object) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  // The pairs themselves stay; Bullet makes their contact algorithms anew when it next dispatches
  // them.
  if (proxy) broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
}

}  // namespace fw
