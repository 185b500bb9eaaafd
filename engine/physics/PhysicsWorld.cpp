/*
 * Holds the registered bodies, colliders, joints and wheels beside one Bullet world and drives
 * them through the fixed step. A body, collider or joint gets a state record here and a raw
 * pointer to it, which has to be cleared before the record goes. Adding a body or collider only
 * marks the structure dirty; the builder brings Bullet in line at the next step, at refresh() or
 * before a query. stepping_ is set from the start of a step until poses are written back, and
 * holds off refresh() and query preparation meanwhile.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BodyBuilder.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Joint.h"
#include "engine/physics/JointState.h"
#include "engine/physics/JointSync.h"
#include "engine/physics/ObjectTag.h"
#include "engine/physics/PairFilter.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PoseSync.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace fw {

namespace {

constexpr float kDefaultMaxAngularVelocity = 7.0f;  // rad/s, when the body's own limit is not a number

// rad/s: the body's own limit, the default when it is not a number, never below 0.
float spinLimitOf(const Rigidbody& rb) {
  float limit = rb.maxAngularVelocity;
  // Must come before the clamp: std::max(0.0f, NaN) yields 0, which would stop the body from
  // turning at all.
  if (std::isnan(limit)) limit = kDefaultMaxAngularVelocity;
  return std::max(0.0f, limit);
}

// Destroys the record, since the list owns it, and keeps the others in registration order. Raw
// pointers to the record must be cleared first.
template <typename T>
void eraseState(std::vector<std::unique_ptr<T>>& list, const T* state) {
  list.erase(std::remove_if(list.begin(), list.end(), [state](const auto& p) { return p.get() == state; }), list.end());
}

}  // namespace

// ---- construction ------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
  bullet_ = std::make_unique<BulletWorld>();
  filter_ = std::make_unique<PairFilter>(layers_);
  bullet_->dynamics().getPairCache()->setOverlapFilterCallback(filter_.get());
  // The limit inside Bullet's step, between the contact solve and the pose update.
  bullet_->dynamics().setSpinLimit([](const btRigidBody& body) -> btScalar {
    // The user pointer is a BodyState only under this tag, so the index is tested before the cast.
    // A real limit is never below 0, which keeps -1 distinct as the answer for a body without one.
    if (body.getUserIndex() != kTagBody) return -1.0f;
    const auto* b = static_cast<const BodyState*>(body.getUserPointer());
    return b && b->rb ? spinLimitOf(*b->rb) : -1.0f;
  });
  contacts_ = std::make_unique<ContactTracker>();
  // The parts keep working on the lists passed here, and the builder also takes the joint sync, so
  // that one has to exist first.
  jointSync_ = std::make_unique<JointSync>(*this, *bullet_, joints_);
  builder_ = std::make_unique<BodyBuilder>(*this, *bullet_, bodies_, colliders_, *jointSync_);
  poses_ = std::make_unique<PoseSync>(*bullet_, *builder_, bodies_, colliders_);
  queries_ = std::make_unique<PhysicsQueries>(*bullet_, [this] { prepareQueries(); });
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the system; any still here forget us.
  for (auto& j : joints_) {
    // Constraints go before the bodies, because a Bullet constraint refers to the bodies it
    // connects.
    jointSync_->destroyConstraint(*j);
    j->joint->state_ = nullptr;
    j->joint->physics_ = nullptr;
  }
  for (auto& b : bodies_) {
    builder_->removeBodyFromWorld(*b);
    b->rb->state_ = nullptr;
    b->rb->physics_ = nullptr;
  }
  for (auto& c : colliders_) {
    builder_->releaseColliderObject(*c);
    c->collider->state_ = nullptr;
    c->collider->physics_ = nullptr;
  }
  for (WheelCollider* w : wheels_) w->physics_ = nullptr;
  // Bodies are freed before colliders: a body's compound still points at shapes that belong to its
  // colliders.
  joints_.clear();
  bodies_.clear();
  colliders_.clear();
}

PhysicsWorld* PhysicsWorld::current() {
  World* w = World::current();
  return w ? w->system<PhysicsWorld>() : nullptr;
}

glm::vec3 PhysicsWorld::gravity() const { return bullet_->gravity(); }

void PhysicsWorld::setGravity(const glm::vec3& g) {
  if (!isFinite(g)) {
    Log::error("CONFIG", "gravity must be three numbers; keeping the old value");
    return;
  }
  bullet_->setGravity(g);
  for (auto& b : bodies_) {
    // A sleeping body would otherwise stay where it is under the new gravity.
    if (b->inWorld && b->gravity) b->body->activate(true);
  }
}

// ---- layers --------------------------------------------------------------------

bool PhysicsWorld::layersCollide(int a, int b) const { return layers_.collide(a, b); }

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const { return layers_.ignored(a, b); }

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (!layers_.setIgnored(a, b, ignore)) return;
  // Pairs already found keep their old verdict: look again.
  for (auto& body : bodies_) {
    if (body->inWorld) bullet_->refreshPairs(body->body.get());
  }
  for (auto& c : colliders_) {
    if (c->inWorld) bullet_->refreshPairs(c->object.get());
  }
}

std::size_t PhysicsWorld::jointCount() const { return jointSync_->activeCount(); }

// ---- registration ------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody& rb) {
  // A component that already has a record is left alone, so enabling it twice cannot create two
  // bodies.
  if (rb.state_) return;
  auto b = std::make_unique<BodyState>();
  b->rb = &rb;
  // Bodies, colliders and joints draw from one counter, so a number is not repeated between the
  // three lists.
  b->seq = nextSeq_++;
  b->compound = std::make_unique<btCompoundShape>(true, 0);
  // There is no motion state (null), so poses are read from and written to the Bullet body
  // directly. The mass of 1 and the unit inertia only serve to create it as a dynamic body.
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get(), btVector3(1.0f, 1.0f, 1.0f));
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserIndex(kTagBody);
  b->body->setUserPointer(b.get());
  b->body->setFlags(0);  // no gyroscopic term; world gravity unless switched off
  b->body->setDamping(0.0f, 0.0f);
  // The raw pointer stays valid after the move into the list, and when the list grows, because
  // only the unique_ptr moves and not the record.
  rb.state_ = b.get();
  rb.physics_ = this;
  bodies_.push_back(std::move(b));
  builder_->markStructureDirty();
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  // A body registered with another physics world is not ours to remove.
  if (!b || rb.physics_ != this) return;
  builder_->removeBodyFromWorld(*b);
  // Every collider that points at this record has to let go of it before eraseState frees it.
  for (auto& c : colliders_) {
    if (c->body != b) continue;
    builder_->releaseColliderObject(*c);
    c->body = nullptr;
    c->childIndex = -1;
    c->placed = false;  // found a new home at the next step
  }
  rb.state_ = nullptr;
  rb.physics_ = nullptr;
  eraseState(bodies_, b);
  builder_->markStructureDirty();
}

void PhysicsWorld::addCollider(Collider& c) {
  if (c.state_) return;
  auto s = std::make_unique<ColliderState>();
  s->collider = &c;
  s->seq = nextSeq_++;
  c.state_ = s.get();
  c.physics_ = this;
  colliders_.push_back(std::move(s));
  builder_->markStructureDirty();
}

void PhysicsWorld::removeCollider(Collider& c) {
  ColliderState* s = c.state_;
  if (!s || c.physics_ != this) return;
  if (BodyState* b = s->body) {
    // The compound points at this shape: empty it before the shape goes.
    while (int n = b->compound->getNumChildShapes()) b->compound->removeChildShapeByIndex(n - 1);
    b->solids.clear();
    // Triggers are separate collision objects rather than children of the compound, so just this
    // one leaves the list and the others stay.
    b->triggers.erase(std::remove(b->triggers.begin(), b->triggers.end(), s), b->triggers.end());
    b->shapeDirty = true;
  }
  builder_->releaseColliderObject(*s);
  c.state_ = nullptr;
  c.physics_ = nullptr;
  eraseState(colliders_, s);
}

void PhysicsWorld::addJoint(Joint& j) {
  if (j.state_) return;
  auto s = std::make_unique<JointState>();
  s->joint = &j;
  s->seq = nextSeq_++;
  j.state_ = s.get();
  j.physics_ = this;
  // Needs no dirty mark: fixedStep runs syncJoints every time, and that creates the constraint.
  joints_.push_back(std::move(s));
}

void PhysicsWorld::removeJoint(Joint& j) {
  JointState* s = j.state_;
  if (!s || j.physics_ != this) return;
  jointSync_->destroyConstraint(*s);
  j.state_ = nullptr;
  j.physics_ = nullptr;
  eraseState(joints_, s);
}

void PhysicsWorld::addWheel(WheelCollider& w) {
  // A wheel listed twice would be stepped twice and push its body twice. The list holds bare
  // pointers, so a wheel must be removed before it is destroyed.
  if (std::find(wheels_.begin(), wheels_.end(), &w) == wheels_.end()) wheels_.push_back(&w);
  w.physics_ = this;
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), &w), wheels_.end());
  w.physics_ = nullptr;
}

// ---- bringing the simulation up to date --------------------------------------

void PhysicsWorld::refresh() {
  if (stepping_) return;
  if (builder_->needsSync()) builder_->syncStructure();
}

void PhysicsWorld::prepareQueries() {
  // Wheels cast their rays through this object in the middle of a step. The structure and
  // transforms were brought up to date just before, so their queries run on the world as it
  // stands.
  if (stepping_) return;
  // Static colliders the game moved are looked at once per frame (and after
  // each step); new or removed colliders at once.
  World* w = World::current();
  std::uint64_t frame = w ? w->timeState().frameCount : 0;
  // For example, the first query of frame 12 does the work and later ones in that frame skip it,
  // until something is registered or a step resets preparedFrame_.
  bool dirty = builder_->needsSync() || frame != preparedFrame_;
  if (!dirty) return;
  preparedFrame_ = frame;
  builder_->syncStructure();
  // Passing true limits this to colliders without a body; bodies the game moved wait for the next
  // step.
  poses_->pushTransforms(true);
  // The push may find a collider that became a trigger or now sits below a body. It only marks
  // these, so a second sync is needed before the query runs.
  if (builder_->structureDirty()) builder_->syncStructure();
}

// ---- the step ------------------------------------------------------------------

void PhysicsWorld::fixedStep(World& world, float dt) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values;
  // isfinite then catches infinity.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  stepping_ = true;
  // Bodies that switched between kinematic and dynamic are rebuilt and re-added.
  for (auto& b : bodies_) {
    if (b->inWorld && b->rb->isKinematic != b->kinematic) {
      builder_->removeBodyFromWorld(*b);
      b->shapeDirty = true;
    }
  }
  builder_->syncStructure();
  poses_->pushTransforms(false);
  // As in prepareQueries, the push can uncover structural changes. After the rebuild it runs
  // again, so that whatever was just rebuilt is pushed in this step too.
  if (builder_->structureDirty()) {
    builder_->syncStructure();
    poses_->pushTransforms(false);
  }
  for (auto& b : bodies_) {
    if (b->inWorld) builder_->syncBodySettings(*b);
  }
  jointSync_->syncJoints();
  // Wheels come before the forces are applied, so what they add to a body's accumulators acts in
  // this same step rather than the next.
  stepWheels(dt);
  applyForcesAndDrag(dt);
  bullet_->dynamics().stepSimulation(dt, 0, dt);
  readVelocities();
  poses_->writeBack();
  stepping_ = false;
  // No frame count is expected to match this value, so the first query after the step looks at
  // static colliders again, even within the same frame.
  preparedFrame_ = ~std::uint64_t{0};
  // Comes after stepping_ is cleared, so a contact callback may cast rays or call refresh() and
  // get current answers.
  contacts_->update(bullet_->dispatcher(), world);
}

// Works in separate passes because a wheel's force depends on the other wheels of its body: first
// all probes and the count per body, then the sprung mass shares, then the forces. If three of a
// car's four wheels pass the probe, all four are stepped with a sharing of 3.
void PhysicsWorld::stepWheels(float dt) {
  if (wheels_.empty()) return;
  std::vector<std::pair<Rigidbody*, int>> grounded;
  for (WheelCollider* w : wheels_) {
    // The probe stands first in the condition so that it runs for a wheel without a body as well.
    if (!w->probe(*this) || !w->body()) continue;
    auto it = std::find_if(grounded.begin(), grounded.end(), [w](const auto& g) { return g.first == w->body(); });
    if (it == grounded.end()) {
      grounded.emplace_back(w->body(), 1);
    } else {
      ++it->second;
    }
  }
  // Sprung masses, body by body (wheels in registration order).
  std::vector<WheelCollider*> group;
  std::vector<Rigidbody*> done;
  for (WheelCollider* w : wheels_) {
    Rigidbody* rb = w->body();
    if (!rb || std::find(done.begin(), done.end(), rb) != done.end()) continue;
    done.push_back(rb);
    group.clear();
    for (WheelCollider* other : wheels_) {
      if (other->body() == rb) group.push_back(other);
    }
    WheelCollider::shareSprungMass(group, *rb);
  }
  for (WheelCollider* w : wheels_) {
    // Stays 1 when no wheel of the body passed the probe, or when the wheel has no body.
    int sharing = 1;
    for (const auto& g : grounded) {
      if (g.first == w->body()) sharing = g.second;
    }
    w->step(dt, sharing, bullet_->gravity());
  }
}

void PhysicsWorld::applyForcesAndDrag(float dt) {
  for (auto& owned : bodies_) {
    BodyState& b = *owned;
    if (!b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Forces do not move a kinematic body. They are dropped here, or they would pile up and all
    // act at once when it turns dynamic.
    if (b.kinematic) {
      rb.clearAccumulators();
      b.preVelocity = toGlm(body.getLinearVelocity());
      b.preAngular = toGlm(body.getAngularVelocity());
      b.preCom = toGlm(body.getCenterOfMassPosition());
      continue;
    }
    const float m = b.mass;
    glm::vec3 v = toGlm(body.getLinearVelocity());
    glm::vec3 w = toGlm(body.getAngularVelocity());
    // Force and acceleration act over dt, while impulse and velocity change act at once. With mass
    // 2 and dt 0.02, a force of 10 adds 0.1 m/s and an impulse of 10 adds 5 m/s. The linear factor
    // then removes the frozen axes.
    glm::vec3 dv = ((rb.force_ / m + rb.acceleration_) * dt + rb.linearImpulse_ / m + rb.velocityChange_) *
                   toGlm(body.getLinearFactor());
    glm::vec3 angularMomentum = rb.torque_ * dt + rb.angularImpulse_;
    // Torque and angular impulse pass through the inverse inertia in world space; angular
    // acceleration and velocity change bypass it, so they turn light and heavy bodies alike.
    glm::vec3 dw = (toGlm(body.getInvInertiaTensorWorld() * toBt(angularMomentum)) + rb.angularAcceleration_ * dt +
                    rb.angularVelocityChange_) *
                   toGlm(body.getAngularFactor());
    // Tested after the axis factors, so a push along a frozen axis does not wake a sleeping body.
    // NaN compares unequal to zero and counts as a push, which takes it to the check below.
    bool pushed = dv != glm::vec3(0.0f) || dw != glm::vec3(0.0f);
    rb.clearAccumulators();
    if (pushed) body.activate(true);
    if (body.isActive()) {
      // Frozen axes hold still even when the body was moving as they froze.
      v = (v + dv) * toGlm(body.getLinearFactor()) * std::max(0.0f, 1.0f - std::max(0.0f, rb.drag) * dt);
      w = (w + dw) * toGlm(body.getAngularFactor()) * std::max(0.0f, 1.0f - std::max(0.0f, rb.angularDrag) * dt);
      // Damping, then the speed limit: contacts are solved from a spin the
      // body may have (the solver's result is limited again before the pose
      // moves, in SpinLimitedDynamicsWorld).
      const float limit = spinLimitOf(rb);
      const float spin = glm::length(w);
      // Shortens the vector and keeps its axis: a spin of 10 under a limit of 7 is scaled by 0.7.
      // The divisor is above a limit of at least 0, so it cannot be zero.
      if (spin > limit) w *= limit / spin;
      if (!isFinite(v) || !isFinite(w)) {
        Log::error("PHYSICS", str(rb.describePath(), ": velocity is not a number (a force was); stopping the body"));
        v = w = glm::vec3(0.0f);
      }
      body.setLinearVelocity(toBt(v));
      body.setAngularVelocity(toBt(w));
    }
    // The state going into Bullet's step: forces and drag are included, this step's gravity and
    // contacts are not.
    b.preVelocity = v;
    b.preAngular = w;
    b.preCom = toGlm(body.getCenterOfMassPosition());
  }
}

void PhysicsWorld::readVelocities() {
  // Bullet has limited the spins inside the step (before moving the poses).
  for (auto& owned : bodies_) {
    BodyState& b = *owned;
    if (!b.inWorld) continue;
    // Refreshes the copies held by the component; a body outside the simulation keeps its last
    // values.
    b.rb->velocity_ = toGlm(b.body->getLinearVelocity());
    b.rb->angularVelocity_ = toGlm(b.body->getAngularVelocity());
  }
}

// ---- interpolation -----------------------------------------------------------

void PhysicsWorld::animate(World& world, float /*deltaTime*/) { poses_->interpolate(world.timeState()); }

void PhysicsWorld::beginFrame(World& /*world*/, float /*unscaledDeltaTime*/) { poses_->restoreSimulated(); }

// ---- queries -------------------------------------------------------------------

bool PhysicsWorld::castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           const RaycastQuery& query, RaycastHit& hit) {
  return queries_->castRay(origin, direction, maxDistance, query, hit);
}

std::vector<RaycastHit> PhysicsWorld::castRayAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 const RaycastQuery& query) {
  return queries_->castRayAll(origin, direction, maxDistance, query);
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius,
                                                       const RaycastQuery& query) {
  return queries_->overlapSphere(center, radius, query);
}

bool PhysicsWorld::colliderBounds(const Collider& c, glm::vec3& low, glm::vec3& high) const {
  const ColliderState* cs = c.state_;
  return cs && PhysicsQueries::colliderBounds(*cs, low, high);
}

// ---- for Rigidbody's setters -------------------------------------------------

void PhysicsWorld::pushVelocity(Rigidbody& rb) {
  BodyState* b = rb.state_;
  // Until the body is in the simulation, the new velocity stays in the component alone.
  if (!b || !b->inWorld || b->kinematic) return;
  b->body->setLinearVelocity(toBt(rb.velocity_));
  b->body->setAngularVelocity(toBt(rb.angularVelocity_));
  b->body->activate(true);
}

void PhysicsWorld::pushPose(Rigidbody& rb, const glm::vec3& position, const glm::quat& rotation) {
  // The transform is written first because teleport() records its change stamp. The other way
  // round, the next step would take this write for another move by the game.
  rb.transform()->setPositionAndRotation(position, rotation);
  BodyState* b = rb.state_;
  if (!b || !b->inWorld) return;
  poses_->teleport(*b, position, rotation);
}

void PhysicsWorld::centerOfMassChanged(Rigidbody& rb) {
  if (BodyState* b = rb.state_) builder_->centerOfMassChanged(*b);
}

void PhysicsWorld::massPropertiesChanged(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b || !b->inWorld || b->kinematic) return;
  builder_->applyMassProperties(*b);
}

void PhysicsWorld::setSleeping(Rigidbody& rb, bool asleep) {
  BodyState* b = rb.state_;
  if (!b || !b->inWorld || b->kinematic) return;
  if (!asleep) {
    b->body->activate(true);
    return;
  }
  // The negated test also turns away a NaN threshold.
  if (!(rb.sleepThreshold > 0.0f)) return;  // kept awake on purpose
  b->body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  b->body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  // The component's copies are zeroed with Bullet's, since readVelocities would not refresh them
  // before the next step.
  rb.velocity_ = rb.angularVelocity_ = glm::vec3(0.0f);
  b->body->forceActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorld::isSleeping(const Rigidbody& rb) const {
  const BodyState* b = rb.state_;
  return b && b->inWorld && !b->kinematic && b->body->getActivationState() == ISLAND_SLEEPING;
}

bool PhysicsWorld::simulatedPose(const Rigidbody& rb, glm::vec3& position, glm::quat& rotation) const {
  const BodyState* b = rb.state_;
  // Reads Bullet's pose and not the transform, which may hold an interpolated one.
  return b && PoseSync::simulatedPose(*b, position, rotation);
}

}  // namespace fw
