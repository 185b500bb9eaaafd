#pragma once
// Collects the colliders a probe shape overlaps in a Bullet contact test,
// through a QueryFilter (physics layer only).
#include <btBulletCollisionCommon.h>

#include <vector>

#include "engine/physics/QueryFilter.h"

namespace fw {

struct ColliderState;

class OverlapCallback : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const QueryFilter& filter, const btCollisionObject* probe) : filter_(filter), probe_(probe) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter_.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int /*partId0*/, int index0,
                           const btCollisionObjectWrapper* wrap1, int /*partId1*/, int index1) override {
    if (cp.getDistance() > 0.0f) return 0.0f;
    bool probeFirst = wrap0->getCollisionObject() == probe_;
    const btCollisionObject* other = probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
    if (ColliderState* c = filter_.accept(other, probeFirst ? index1 : index0)) found.push_back(c);
    return 0.0f;
  }

  std::vector<ColliderState*> found;  // may repeat; the caller sorts and dedups

 private:
  const QueryFilter& filter_;
  const btCollisionObject* probe_;
};

}  // namespace fw
