#pragma once
// Base of the collision shapes. A collider belongs to the nearest Rigidbody
// on its object or above it (attachedRigidbody); without one it is static.
// The object's world scale applies to the shape.
//
// A trigger (isTrigger) never pushes anything: it reports onTriggerEnter and
// onTriggerExit, to the components of both objects, when it starts and stops
// overlapping another collider (at least one of the two must be on a body).
// Solid colliders report onCollisionEnter/onCollisionExit when at least one
// of the two is on a dynamic body. Reports reach every enabled component on
// the collider's object and, when the body sits on another object (a child
// collider), on the body's object too.
//
// Contacts use the layer of the body's object for colliders on a body and
// the collider's own layer for static ones; ray casts use each collider's own
// layer. Fields are read at every physics step; a changed size, centre or
// trigger flag rebuilds the shape there.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class PhysicsWorld;
class Rigidbody;
struct ColliderShape;
struct ColliderState;

class Collider : public Component {
 public:
  Collider() = default;
  ~Collider() override;

  bool isTrigger = false;
  // Surface material. Bullet combines two colliders' values by product:
  // friction 0.6 on 0.6 slides like 0.36.
  float friction = 0.6f;
  float bounciness = 0.0f;  // restitution 0..1

  // The body this collider moves with; empty for a static collider.
  Ref<Rigidbody> attachedRigidbody() const;
  // World-space box around the shape as the physics world holds it (the
  // transform's extent before the collider has been simulated).
  Bounds bounds() const;

  void onEnable() override;
  void onDisable() override;

  // ---- For the physics world ----
  // Numbers that, when they change, need a new shape.
  using ShapeKey = std::array<float, 8>;
  virtual ShapeKey shapeKey() const = 0;
  // Builds the shape for the object's world `scale`. `onDynamicBody` asks for
  // a shape a moving body can carry (meshes become their convex hull). False
  // with a log line when the data cannot make a shape.
  virtual bool buildShape(ColliderShape& out, const glm::vec3& scale, bool onDynamicBody) const = 0;
  // Where the built shape's own origin sits in the object's local space
  // (before scale).
  virtual glm::vec3 shapeOrigin() const { return glm::vec3(0.0f); }

 protected:
  template <typename T>
  static void describeCollider(Reflect<T>& r) {
    r.field("isTrigger", &Collider::isTrigger);
    r.field("friction", &Collider::friction);
    r.field("bounciness", &Collider::bounciness);
  }

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;

  PhysicsWorld* physics_ = nullptr;
  ColliderState* state_ = nullptr;
};

}  // namespace fw
