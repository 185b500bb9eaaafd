#pragma once
// What the physics world keeps for one registered Collider (physics layer
// only: includes Bullet).
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"

namespace fw {

struct BodyState;

struct ColliderState {
  Collider* collider = nullptr;
  std::uint64_t seq = 0;      // registration order
  BodyState* body = nullptr;  // the body it moves with; null: static
  bool trigger = false;
  bool placed = false;

  ColliderShape shape;
  bool built = false;     // a build was tried with the current key
  bool hasShape = false;  // ... and gave a shape
  bool builtForDynamic = false;
  Collider::ShapeKey key{};
  glm::vec3 scale{1.0f};

  // Static colliders and triggers have their own collision object; solids on
  // a body are a child of its compound instead.
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;
  int childIndex = -1;

  // Pose of the shape's origin in the body frame (attached colliders).
  glm::vec3 relPosition{0.0f};
  glm::quat relRotation{1.0f, 0.0f, 0.0f, 0.0f};

  unsigned long long stamp = 0;  // transform stamp at the last placement (static colliders)
  int layer = 0;
  float friction = 0.6f;
  float bounciness = 0.0f;

  // Whether `c`'s geometry or material differs from what the shape was built
  // from, at the object's world `scale`.
  bool shapeChanged(const Collider& c, const glm::vec3& worldScale) const {
    return c.shapeKey() != key || worldScale != scale || c.friction != friction || c.bounciness != bounciness;
  }
  // Whether the shape must be built again before it is used: never tried,
  // built for the other kind of owner (a moving body needs a convex mesh), or
  // changed since.
  bool shapeStale(const Collider& c, const glm::vec3& worldScale, bool onDynamicBody) const {
    return !built || builtForDynamic != onDynamicBody || shapeChanged(c, worldScale);
  }
};

}  // namespace fw
