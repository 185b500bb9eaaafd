#pragma once
// What a Bullet collision object's user pointer points at (its user index
// says which): a BodyState for a rigid body, a ColliderState for a static
// collider or a trigger. Other objects (query probes) carry neither.
namespace fw {

enum ObjectTag : int {
  kTagNone = -1,
  kTagBody = 1,
  kTagCollider = 2,
};

}  // namespace fw
