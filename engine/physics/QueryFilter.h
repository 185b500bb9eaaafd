#pragma once
// Which colliders a RaycastQuery lets a ray cast or overlap test report
// (physics layer only).
#include "engine/physics/RaycastQuery.h"

class btCollisionObject;

namespace fw {

struct ColliderState;

class QueryFilter {
 public:
  explicit QueryFilter(const RaycastQuery& query) : query_(query) {}

  // Quick test on a whole collision object, before its shape is examined.
  bool acceptsObject(const btCollisionObject* object) const;
  // The collider behind a hit on `object` (child `childIndex` of a body's
  // compound), or null when the query skips it.
  ColliderState* accept(const btCollisionObject* object, int childIndex) const;

 private:
  bool accepts(const ColliderState& c) const;
  const RaycastQuery& query_;
};

}  // namespace fw
