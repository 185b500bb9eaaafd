/*
 * Decides which colliders a query may report, in two stages. acceptsObject cheaply screens a whole
 * Bullet object, and accept then resolves a hit to one collider and applies the full test in
 * accepts. Both tell a lone collider from a body by the object's user index, which fixes the type
 * its user pointer is cast to.
 */
#include "engine/physics/QueryFilter.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/ObjectTag.h"

namespace fw {

bool QueryFilter::accepts(const ColliderState& c) const {
  if (c.trigger && !query_.queryTriggers) return false;
  if (query_.ignoreBody && c.body && c.body->rb == query_.ignoreBody) return false;
  int layer = c.collider->gameObject()->layer();
  if ((query_.layerMask & (1u << layer)) == 0) return false;
  if (query_.ignore && query_.ignore(*c.collider)) return false;
  return true;
}

bool QueryFilter::acceptsObject(const btCollisionObject* object) const {
  if (!object) return false;
  if (object->getUserIndex() == kTagCollider)
    return accepts(*static_cast<const ColliderState*>(object->getUserPointer()));
  if (object->getUserIndex() == kTagBody) {
    const auto* b = static_cast<const BodyState*>(object->getUserPointer());
    // A body passes with one solid or more; layer, trigger and callback tests wait for accept,
    // since they are made per collider.
    return !(query_.ignoreBody && b->rb == query_.ignoreBody) && !b->solids.empty();
  }
  return false;
}

ColliderState* QueryFilter::accept(const btCollisionObject* object, int childIndex) const {
  ColliderState* c = nullptr;
  if (object->getUserIndex() == kTagCollider) {
    c = static_cast<ColliderState*>(object->getUserPointer());
  } else if (object->getUserIndex() == kTagBody) {
    const auto* b = static_cast<const BodyState*>(object->getUserPointer());
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->solids.size()) {
      c = b->solids[static_cast<std::size_t>(childIndex)];
    } else if (b->solids.size() == 1) {
      // Without a usable child index, such as -1, only a body with a single solid is unambiguous;
      // otherwise c stays null.
      c = b->solids.front();
    }
  }
  return c && accepts(*c) ? c : nullptr;
}

}  // namespace fw
