#pragma once
// Base of the joints that hold two bodies together (ragdolls, hinges). A
// joint sits on an object with a Rigidbody and ties it to `connectedBody`,
// or to the world when that was never set. The constraint exists while both
// bodies are simulated: it is made at the first step that finds both and
// removed when either goes (a connected body that was destroyed leaves the
// joint inert; it does not fall back to the world).
//
// `anchor` and `axis` are in this object's local space; the connected side's
// anchor is where that point and axis sit on the connected body when the
// joint is first made, so the bodies are held in their starting relation.
// Changing a field remakes the constraint at the next step.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace fw {

class PhysicsWorld;
struct JointState;

class Joint : public Component {
 public:
  Joint() = default;
  ~Joint() override;

  Ref<Rigidbody> connectedBody;
  glm::vec3 anchor{0.0f};
  glm::vec3 axis{1.0f, 0.0f, 0.0f};
  bool enableCollision = false;  // whether the two joined bodies collide with each other

  // True while the constraint is part of the simulation.
  bool isActive() const;

  void onEnable() override;
  void onDisable() override;

  // ---- For the physics world ----
  using JointKey = std::array<float, 16>;
  virtual JointKey jointKey() const;
  // Local axes of the joint frame as Bullet's constraint expects them
  // (columns), built from `axis` and the joint's own secondary axis.
  virtual glm::mat3 frameBasis() const = 0;
  // The constraint between `a` and `b` (b may be Bullet's fixed body) with
  // frames relative to each body's centre of mass.
  virtual btTypedConstraint* createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                              const btTransform& frameB) const = 0;

 protected:
  template <typename T>
  static void describeJoint(Reflect<T>& r) {
    r.field("connectedBody", &Joint::connectedBody);
    r.field("anchor", &Joint::anchor);
    r.field("axis", &Joint::axis);
    r.field("enableCollision", &Joint::enableCollision);
  }
  // An orthonormal basis whose first column is `primary` and second the part
  // of `secondary` square to it (any square direction when they are parallel).
  static glm::mat3 basisFrom(const glm::vec3& primary, const glm::vec3& secondary);

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  JointState* state_ = nullptr;
};

}  // namespace fw
