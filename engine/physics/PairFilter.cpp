/*
 * Reduces each broadphase proxy to a Side, then runs the pair through tests whose order matters:
 * same body, both static, layers, triggers, and last the need for a dynamic side. Objects without
 * one of the engine's tags fall back to group and mask bits.
 */
#include "engine/physics/PairFilter.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BodyState.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/ObjectTag.h"

namespace fw {

namespace {

struct Side {
  bool known = false;
  const BodyState* body = nullptr;
  bool trigger = false;
  bool dynamic = false;
  int layer = 0;
};

Side sideOf(const btBroadphaseProxy* proxy) {
  Side s;
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (!object) return s;
  if (object->getUserIndex() == kTagBody) {
    const auto* b = static_cast<const BodyState*>(object->getUserPointer());
    s.known = true;
    s.body = b;
    s.dynamic = !b->kinematic;
    s.layer = b->layer;
  } else if (object->getUserIndex() == kTagCollider) {
    const auto* c = static_cast<const ColliderState*>(object->getUserPointer());
    s.known = true;
    s.body = c->body;
    s.trigger = c->trigger;
    s.dynamic = c->body && !c->body->kinematic;
    // A collider attached to a body follows the body's layer; its own counts only when it stands
    // alone.
    s.layer = c->body ? c->body->layer : c->layer;
  }
  return s;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  Side a = sideOf(proxy0);
  Side b = sideOf(proxy1);
  if (!a.known || !b.known) {
    // Not ours: Bullet's usual group and mask test.
    return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
           (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
  }
  if (a.body && a.body == b.body) return false;
  // Comes before the trigger test, so a bodiless trigger does not pair with a static collider,
  // while a kinematic body still does.
  if (!a.body && !b.body) return false;
  if (!layers_.collide(a.layer, b.layer)) return false;
  if (a.trigger || b.trigger) return true;
  return a.dynamic || b.dynamic;
}

}  // namespace fw
