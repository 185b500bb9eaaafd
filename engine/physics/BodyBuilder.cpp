/*
 * Keeps Bullet's collision objects and rigid bodies in line with the scene's colliders and
 * Rigidbody components. syncStructure assigns each collider to the nearest usable body at or above
 * its object, then rebuilds the bodies marked shapeDirty; a collider with no body becomes a static
 * object. structureDirty_ asks for a new assignment, shapeDirty for a rebuild of one body. Solid
 * shapes go into the body's compound, shifted so that the mass centre is the origin, as Bullet
 * expects, while triggers stay separate objects.
 */
#include "engine/physics/BodyBuilder.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyPose.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/JointSync.h"
#include "engine/physics/ObjectTag.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

namespace {

constexpr int kStructurePasses = 4;       // attach/rebuild rounds before giving up until the next sync
constexpr float kDefaultFriction = 0.6f;  // a body without solid colliders

// Pose of a collider's shape origin in the frame of `body` (the body object's
// origin and axes, without its scale), from the local values between them.
// False when the collider is not below `body`.
bool relativePose(const Collider& c, const Transform* body, glm::vec3& position, glm::quat& rotation) {
  glm::vec3 p = c.shapeOrigin();
  glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
  // Each level applies its scale, then rotation, then offset; the body's own scale follows after
  // the loop. A shape origin at x = 1 on a child at x = 2 with scale 3 gives 5, and a body scale
  // of 2 makes it 10.
  for (const Transform* t = c.transform(); t != body; t = t->parent()) {
    if (!t) return false;
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    q = t->localRotation() * q;
  }
  position = body->lossyScale() * p;
  rotation = glm::normalize(q);
  return true;
}

}  // namespace

BodyBuilder::BodyBuilder(const PhysicsWorld& owner, BulletWorld& bullet,
                         std::vector<std::unique_ptr<BodyState>>& bodies,
                         std::vector<std::unique_ptr<ColliderState>>& colliders, JointSync& joints)
    : owner_(owner), bullet_(bullet), bodies_(bodies), colliders_(colliders), joints_(joints) {}

// Reports only changes already flagged; a collider that moved under its body is found by the
// comparisons in syncStructure.
bool BodyBuilder::needsSync() const {
  bool dirty = structureDirty_;
  for (const auto& b : bodies_) dirty = dirty || b->shapeDirty;
  return dirty;
}

// The climb starts at the collider's own object, so a Rigidbody there wins over one on a parent.
// Bodies of another world, or without a state yet, are passed over.
BodyState* BodyBuilder::bodyStateFor(const Collider& c) const {
  for (const GameObject* o = c.gameObject(); o; o = o->parentObject()) {
    for (const auto& comp : o->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->physics_ == &owner_ && rb->state_) return rb->state_;
    }
  }
  return nullptr;
}

// ---- structure -----------------------------------------------------------------

void BodyBuilder::syncStructure() {
  // One round may not settle things: rebuildBody can raise structureDirty_ again, and the
  // colliders then have to be attached anew.
  for (int pass = 0; pass < kStructurePasses; ++pass) {
    if (structureDirty_) attachColliders();
    // Attached colliders: moved, resized or switched kind since their body was built?
    for (auto& cs : colliders_) {
      BodyState* b = cs->body;
      if (!b || !cs->placed) continue;
      Collider& c = *cs->collider;
      // A trigger is an object of its own and a solid is a child of the compound, so a switch of
      // kind needs a new attachment.
      if (c.isTrigger != cs->trigger) {
        structureDirty_ = true;
        continue;
      }
      glm::vec3 p;
      glm::quat q;
      if (!relativePose(c, b->rb->transform(), p, q)) {
        structureDirty_ = true;  // moved out from under its body
        continue;
      }
      // The body's own position and rotation are not part of the relative pose, so the exact
      // comparison does not ask for a rebuild just because the body moves.
      if (p != cs->relPosition || q != cs->relRotation || cs->shapeChanged(c, c.transform()->lossyScale())) {
        b->shapeDirty = true;
      }
    }
    // The attachments are out of date, so rebuilding waits until the next round has attached
    // again.
    if (structureDirty_) continue;
    for (auto& b : bodies_) {
      if (b->shapeDirty) rebuildBody(*b);
    }
    if (!structureDirty_) break;
  }
}

void BodyBuilder::attachColliders() {
  structureDirty_ = false;
  struct Move {
    ColliderState* collider;
    BodyState* to;
    bool trigger;
  };
  std::vector<Move> moves;
  for (auto& cs : colliders_) {
    BodyState* to = bodyStateFor(*cs->collider);
    bool trigger = cs->collider->isTrigger;
    if (!cs->placed || to != cs->body || trigger != cs->trigger) moves.push_back({cs.get(), to, trigger});
  }
  if (moves.empty()) return;
  // Both ends are marked: the old body loses a shape and the new one gains it.
  for (const Move& m : moves) {
    if (m.collider->body) m.collider->body->shapeDirty = true;
    if (m.to) m.to->shapeDirty = true;
  }
  // Compounds that change let go of their children before any shape is rebuilt.
  for (auto& b : bodies_) {
    // A compound holds plain pointers to its child shapes, and placeStaticCollider below may
    // replace the shape of a collider that has just left its body.
    if (!b->shapeDirty) continue;
    while (int n = b->compound->getNumChildShapes()) b->compound->removeChildShapeByIndex(n - 1);
    b->solids.clear();
  }
  for (const Move& m : moves) {
    ColliderState& cs = *m.collider;
    releaseColliderObject(cs);
    cs.body = m.to;
    cs.trigger = m.trigger;
    cs.childIndex = -1;
    cs.placed = true;
    // Colliders with a body wait for rebuildBody, which works out their relative pose and adds
    // them to the compound or makes their trigger object.
    if (!cs.body) placeStaticCollider(cs);
  }
}

// ---- collider shapes and objects -----------------------------------------------

bool BodyBuilder::buildColliderShape(ColliderState& cs, bool onDynamicBody) {
  Collider& c = *cs.collider;
  cs.shape.clear();
  cs.hasShape = false;
  // The inputs are recorded even when no shape comes out, so later checks compare against this
  // attempt.
  cs.built = true;
  cs.key = c.shapeKey();
  cs.scale = c.transform()->lossyScale();
  cs.builtForDynamic = onDynamicBody;
  cs.friction = c.friction;
  cs.bounciness = c.bounciness;
  if (c.buildShape(cs.shape, cs.scale, onDynamicBody) && cs.shape.shape) cs.hasShape = true;
  return cs.hasShape;
}

void BodyBuilder::releaseColliderObject(ColliderState& cs) {
  if (!cs.object) return;
  // The world keeps a plain pointer, so the object must leave it before reset frees it.
  if (cs.inWorld) bullet_.dynamics().removeCollisionObject(cs.object.get());
  cs.object.reset();
  cs.inWorld = false;
}

void BodyBuilder::placeStaticCollider(ColliderState& cs) {
  Collider& c = *cs.collider;
  Transform* t = c.transform();
  // The object points at the shape, so it is released before the shape is replaced; a new one is
  // made below.
  if (cs.shapeStale(c, t->lossyScale(), false)) {
    releaseColliderObject(cs);
    buildColliderShape(cs, false);
  }
  cs.stamp = t->changeStamp();
  cs.layer = c.gameObject()->layer();
  if (!cs.hasShape) return;
  if (!cs.object) {
    cs.object = std::make_unique<btCollisionObject>();
    cs.object->setCollisionShape(cs.shape.shape.get());
    cs.object->setUserIndex(kTagCollider);
    cs.object->setUserPointer(&cs);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (cs.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    cs.object->setCollisionFlags(flags);
    cs.object->setFriction(cs.friction);
    cs.object->setRestitution(cs.bounciness);
  }
  cs.object->setWorldTransform(toBt(t->transformPoint(c.shapeOrigin()), t->rotation()));
  if (!cs.inWorld) {
    bullet_.dynamics().addCollisionObject(cs.object.get(), btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::AllFilter);
    cs.object->forceActivationState(ISLAND_SLEEPING);  // static: never simulated itself
    cs.inWorld = true;
  } else {
    // Moving the transform does not update the broadphase box, so it is refreshed here instead of
    // waiting for a step.
    bullet_.dynamics().updateSingleAabb(cs.object.get());
  }
}

// ---- bodies --------------------------------------------------------------------

MassProperties BodyBuilder::massOf(const Rigidbody& rb) const {
  // Combines the current settings with the automatic centre and inertia that the last rebuildBody
  // stored in the Rigidbody, so a settings change needs no pass over the shapes.
  return MassProperties::resolve(rb.autoCenterOfMass_, rb.autoInertiaPerKg_,
                                 MassSettings{rb.safeMass(), rb.centerOfMass_, rb.inertiaTensor_});
}

void BodyBuilder::applyMassProperties(BodyState& b) {
  Rigidbody& rb = *b.rb;
  const MassProperties mass = massOf(rb);
  btRigidBody& body = *b.body;
  if (rb.isKinematic) {
    // Bullet treats zero mass as infinite: forces and contacts do not move the body.
    body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(mass.mass, toBt(mass.inertia));
  }
  // The world-space tensor depends on the local inertia and the rotation, so it is refreshed after
  // the mass changes.
  body.updateInertiaTensor();
  b.kinematic = rb.isKinematic;
  // Holds the resolved mass even for a kinematic body, whose mass in Bullet is 0.
  b.mass = mass.mass;
  b.inertia = mass.inertia;
}

void BodyBuilder::rebuildBody(BodyState& b) {
  Rigidbody& rb = *b.rb;
  Transform* t = rb.transform();
  while (int n = b.compound->getNumChildShapes()) b.compound->removeChildShapeByIndex(n - 1);
  // Trigger objects point at shapes that may be replaced below; they are made again at the end.
  for (ColliderState* cs : b.triggers) releaseColliderObject(*cs);
  b.solids.clear();
  b.triggers.clear();

  const bool dynamic = !rb.isKinematic;
  for (auto& owned : colliders_) {
    ColliderState& cs = *owned;
    if (cs.body != &b) continue;
    // The collider has left this body's hierarchy; the flag makes syncStructure attach it again in
    // its next round.
    if (!relativePose(*cs.collider, t, cs.relPosition, cs.relRotation)) {
      structureDirty_ = true;
      continue;
    }
    bool wantDynamic = dynamic && !cs.trigger;
    if (cs.shapeStale(*cs.collider, cs.collider->transform()->lossyScale(), wantDynamic)) {
      buildColliderShape(cs, wantDynamic);
    }
    if (!cs.hasShape) continue;
    (cs.trigger ? b.triggers : b.solids).push_back(&cs);
  }

  std::vector<MassPart> parts;
  parts.reserve(b.solids.size());
  for (const ColliderState* cs : b.solids) {
    parts.push_back({cs->shape.shape.get(), cs->shape.volume, cs->relPosition, cs->relRotation});
  }
  const MassProperties mass =
      MassProperties::compute(parts, MassSettings{rb.safeMass(), rb.centerOfMass_, rb.inertiaTensor_});
  rb.autoCenterOfMass_ = mass.shapeCenterOfMass;
  rb.autoInertiaPerKg_ = mass.shapeInertiaPerKg;
  // Bullet's transform sits at the mass centre, so the object's pose must be read while b.com
  // still holds the old centre. A body not yet placed starts from its Transform.
  btTransform object = b.placed ? objectPose(b) : toBt(t->position(), t->rotation());
  b.com = mass.centerOfMass;
  for (std::size_t i = 0; i < b.solids.size(); ++i) {
    ColliderState* cs = b.solids[i];
    // Children are placed relative to the mass centre: a shape at x = 2 with the centre at x = 0.5
    // goes to 1.5, and the body transform below adds the 0.5 back.
    b.compound->addChildShape(translation(-b.com) * toBt(cs->relPosition, cs->relRotation), cs->shape.shape.get());
    // The compound was emptied above, so child indices match the order of solids;
    // centerOfMassChanged relies on this.
    cs->childIndex = static_cast<int>(i);
  }
  b.compound->recalculateLocalAabb();
  // One material per body: Bullet's friction is per collision object.
  b.body->setFriction(b.solids.empty() ? kDefaultFriction : b.solids.front()->friction);
  b.body->setRestitution(b.solids.empty() ? 0.0f : b.solids.front()->bounciness);

  btTransform com = object * translation(b.com);
  b.body->setWorldTransform(com);
  // Both transforms move together, or the interpolation one would stay at the old mass centre.
  b.body->setInterpolationWorldTransform(com);
  if (!b.placed) {
    b.placed = true;
    b.stamp = t->changeStamp();
    // A first placement has no earlier pose, so the previous one starts as a copy.
    b.position = b.prevPosition = poseOrigin(object);
    b.rotation = b.prevRotation = poseRotation(object);
    b.hasPrevious = false;
  }
  // Sets b.kinematic and Bullet's mass and flags, which addBodyToWorld depends on, so it comes
  // first.
  applyMassProperties(b);
  if (!b.inWorld) {
    addBodyToWorld(b);
  } else {
    b.body->updateInertiaTensor();
    // Collision data cached for the body's pairs may refer to the old children, so it must not
    // outlive the change of compound.
    bullet_.cleanPairs(*b.body);
    bullet_.dynamics().updateSingleAabb(b.body.get());
  }
  for (ColliderState* cs : b.triggers) {
    cs->object = std::make_unique<btCollisionObject>();
    cs->object->setCollisionShape(cs->shape.shape.get());
    cs->object->setUserIndex(kTagCollider);
    cs->object->setUserPointer(cs);
    cs->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    cs->object->setWorldTransform(objectPose(b) * toBt(cs->relPosition, cs->relRotation));
    bullet_.dynamics().addCollisionObject(cs->object.get(), btBroadphaseProxy::DefaultFilter,
                                          btBroadphaseProxy::AllFilter);
    // Bullet skips a pair when neither object is active; a trigger that never sleeps still notices
    // a sleeping body.
    cs->object->forceActivationState(DISABLE_DEACTIVATION);
    cs->inWorld = true;
  }
  b.shapeDirty = false;
}

void BodyBuilder::addBodyToWorld(BodyState& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  b.layer = rb.gameObject()->layer();
  bullet_.dynamics().addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.inWorld = true;
  // Forced, since addRigidBody may set the world's gravity on the body and the values remembered
  // in b need not match what Bullet holds.
  syncBodySettings(b, true);
  if (b.kinematic) {
    body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    // The stored velocities are cleared as well, so an old speed does not come back if the body
    // later turns dynamic.
    rb.velocity_ = rb.angularVelocity_ = glm::vec3(0.0f);
  } else {
    body.setLinearVelocity(toBt(rb.velocity_));
    body.setAngularVelocity(toBt(rb.angularVelocity_));
  }
}

void BodyBuilder::removeBodyFromWorld(BodyState& b) {
  if (!b.inWorld) return;
  // Constraints point at the body, so they go before it leaves the world.
  joints_.destroyConstraintsOf(b);
  for (ColliderState* cs : b.triggers) releaseColliderObject(*cs);
  bullet_.dynamics().removeRigidBody(b.body.get());
  b.inWorld = false;
}

void BodyBuilder::centerOfMassChanged(BodyState& b) {
  if (b.shapeDirty || !b.inWorld) {
    b.shapeDirty = true;  // applied when the body is built
    return;
  }
  glm::vec3 com = massOf(*b.rb).centerOfMass;
  if (com == b.com) return;
  // The object stays where it is; only the mass centre moves inside it.
  btTransform object = objectPose(b);
  // Index i is both the place in solids and the child index, as rebuildBody left them. The false
  // argument puts off the bounds, which are recalculated once after the loop.
  for (std::size_t i = 0; i < b.solids.size(); ++i) {
    ColliderState* cs = b.solids[i];
    b.compound->updateChildTransform(static_cast<int>(i), translation(-com) * toBt(cs->relPosition, cs->relRotation),
                                     false);
  }
  b.compound->recalculateLocalAabb();
  b.com = com;
  btTransform moved = object * translation(com);
  b.body->setWorldTransform(moved);
  b.body->setInterpolationWorldTransform(moved);
  bullet_.cleanPairs(*b.body);
  bullet_.dynamics().updateSingleAabb(b.body.get());
}

// ---- settings ------------------------------------------------------------------

void BodyBuilder::syncBodySettings(BodyState& b, bool force) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (!b.kinematic) {
    const MassProperties mass = massOf(rb);
    // Compares with the values last applied, so a change of mass or inertia takes effect without a
    // shape rebuild.
    if (mass.mass != b.mass || mass.inertia != b.inertia) applyMassProperties(b);
  }
  bool gravity = rb.useGravity && !b.kinematic;
  if (gravity != b.gravity || force) {
    if (gravity) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(toBt(bullet_.gravity()));
      // A sleeping body would otherwise hang in place when its gravity comes on.
      body.activate(true);
    } else {
      // The flag stops Bullet from handing the body the world's gravity again, for example in
      // addRigidBody.
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    b.gravity = gravity;
  }
  if (rb.constraints != b.constraints || force) {
    int c = rb.constraints;
    // A factor of 0 blocks an axis and 1 leaves it free: with only kFreezePositionY set, the
    // linear factor is (1, 0, 1).
    auto free = [c](int flag) { return (c & flag) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::kFreezePositionX),
                                   free(RigidbodyConstraints::kFreezePositionY),
                                   free(RigidbodyConstraints::kFreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::kFreezeRotationX),
                                    free(RigidbodyConstraints::kFreezeRotationY),
                                    free(RigidbodyConstraints::kFreezeRotationZ)));
    b.constraints = c;
  }
  float sleep = b.kinematic ? 0.0f : rb.sleepThreshold;
  if (sleep != b.sleepThreshold || force) {
    // Written as a negation so that NaN, like zero and negative thresholds, means the body never
    // sleeps; kinematic bodies get 0 above.
    if (!(sleep > 0.0f)) {
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      // Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION, hence the forced
      // call. A sleeping body is woken so that the new threshold is judged afresh.
      if (body.getActivationState() == DISABLE_DEACTIVATION || body.getActivationState() == ISLAND_SLEEPING) {
        body.forceActivationState(ACTIVE_TAG);
      }
      body.setDeactivationTime(0.0f);
      // The threshold is kinetic energy per unit of mass: 0.005 gives √0.01 = 0.1, used for both
      // linear and angular speed.
      float speed = std::sqrt(2.0f * sleep);  // ½v² = threshold
      body.setSleepingThresholds(speed, speed);
    }
    b.sleepThreshold = sleep;
  }
}

}  // namespace fw
