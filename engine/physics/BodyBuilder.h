#pragma once
// Builds what Bullet simulates from the components: finds the body each
// collider moves with, builds collider shapes, puts a body's solid colliders
// into its compound shape at their pose in the body frame, works out its mass
// properties (MassProperties.h), and adds and removes bodies, static
// colliders and triggers. Also hands a body's settings (mass, gravity, frozen
// axes, sleep threshold) to Bullet when they change (physics layer only).
//
// Structure: a collider added, removed or moved to another parent marks the
// structure dirty; the next sync attaches every collider to its body (or
// none: static) and rebuilds each body whose colliders changed.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/MassProperties.h"

namespace fw {

class BulletWorld;
class Collider;
class JointSync;
class PhysicsWorld;
class Rigidbody;
struct BodyState;
struct ColliderState;

class BodyBuilder {
 public:
  BodyBuilder(const PhysicsWorld& owner, BulletWorld& bullet, std::vector<std::unique_ptr<BodyState>>& bodies,
              std::vector<std::unique_ptr<ColliderState>>& colliders, JointSync& joints);

  bool structureDirty() const { return structureDirty_; }
  void markStructureDirty() { structureDirty_ = true; }
  // True when a sync has work to do: the structure or some body's shape.
  bool needsSync() const;

  // Attaches colliders to their bodies and rebuilds changed bodies, until
  // nothing moves (a few passes at most).
  void syncStructure();

  // Places a static collider at its transform, rebuilding its shape when stale.
  void placeStaticCollider(ColliderState& cs);
  void releaseColliderObject(ColliderState& cs);
  void removeBodyFromWorld(BodyState& b);

  // Hands changed Rigidbody settings to Bullet (all of them with `force`).
  void syncBodySettings(BodyState& b, bool force = false);
  // Moves the mass centre inside a built body without moving the object.
  void centerOfMassChanged(BodyState& b);
  void applyMassProperties(BodyState& b);

  // The body state of the nearest Rigidbody of ours at or above `c`'s object.
  BodyState* bodyStateFor(const Collider& c) const;

 private:
  void attachColliders();
  void rebuildBody(BodyState& b);
  void addBodyToWorld(BodyState& b);
  bool buildColliderShape(ColliderState& cs, bool onDynamicBody);
  MassProperties massOf(const Rigidbody& rb) const;

  const PhysicsWorld& owner_;
  BulletWorld& bullet_;
  std::vector<std::unique_ptr<BodyState>>& bodies_;
  std::vector<std::unique_ptr<ColliderState>>& colliders_;
  JointSync& joints_;
  bool structureDirty_ = false;
};

}  // namespace fw
