#pragma once
// Collects the hits of one Bullet ray test through a QueryFilter: the
// nearest one, or all of them (physics layer only).
#include <btBulletCollisionCommon.h>

#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <glm/glm.hpp>

#include "engine/physics/QueryFilter.h"

namespace fw {

struct ColliderState;

class RayCallback : public btCollisionWorld::RayResultCallback {
 public:
  struct Hit {
    float fraction = 1.0f;  // of the ray's length
    glm::vec3 normal{0.0f};
    ColliderState* collider = nullptr;
  };

  RayCallback(const QueryFilter& filter, bool collectAll) : filter_(filter), all_(collectAll) {
    // Bullet's default ray test against convex shapes (sub-simplex) loses
    // precision on large shapes: a ray into a 1 km ground box can miss or
    // land centimetres off. The GJK cast stays exact at that size.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter_.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* c = filter_.accept(r.m_collisionObject, index);
    if (!c) return m_closestHitFraction;  // skipped: keep looking
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Hit hit{r.m_hitFraction, glm::vec3(n.x(), n.y(), n.z()), c};
    if (all_) {
      hits.push_back(hit);
      return m_closestHitFraction;
    }
    if (r.m_hitFraction < m_closestHitFraction || hits.empty()) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hits.assign(1, hit);
    }
    return m_closestHitFraction;
  }

  std::vector<Hit> hits;

 private:
  const QueryFilter& filter_;
  bool all_;
};

}  // namespace fw
