/*
 * Keeps a Bullet dynamics world in step with the registered components and carries the results
 * back to their transforms. Registration only creates state records and sets dirty flags; shapes,
 * bodies and constraints are built at the next step or query. A fixed step rebuilds what changed,
 * pushes game-side moves, applies settings, joints, wheels and forces, runs Bullet, then writes
 * poses back. Between steps animate shows blended poses and beginFrame restores the simulated
 * ones. Transform change stamps tell the world's own writes from the game's, so code here that
 * moves a transform has to record the new stamp.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Joint.h"
#include "engine/physics/JointState.h"
#include "engine/physics/ObjectTag.h"
#include "engine/physics/OverlapCallback.h"
#include "engine/physics/PairFilter.h"
#include "engine/physics/QueryFilter.h"
#include "engine/physics/RayCallback.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace fw {

namespace {

constexpr float kMaxRayDistance = 1.0e5f;  // m; longer rays are cut here
constexpr float kDefaultMaxAngularVelocity = 7.0f;

int depthOf(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

// Pose of a collider's shape origin in the frame of `body` (the body object's
// origin and axes, without its scale), from the local values between them.
// False when the collider is not below `body`.
bool relativePose(const Collider& c, const Transform* body, glm::vec3& position, glm::quat& rotation) {
  // Each turn of the loop lifts p one level towards the body: an origin of 0.5 under a local scale
  // of 2 and a local position of 1 becomes 1 + 2 × 0.5 = 2. The body's own scale is multiplied in
  // once at the end, giving metres along the body's axes. A collider on the body object itself
  // skips the loop.
  glm::vec3 p = c.shapeOrigin();
  glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
  for (const Transform* t = c.transform(); t != body; t = t->parent()) {
    // The root was passed without meeting the body, so the collider has been moved elsewhere in
    // the hierarchy.
    if (!t) return false;
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    q = t->localRotation() * q;
  }
  position = body->lossyScale() * p;
  rotation = glm::normalize(q);
  return true;
}

// The body object's pose (its origin) from the centre-of-mass frame Bullet holds.
btTransform objectPose(const BodyState& b) { return b.body->getWorldTransform() * translation(-b.com); }

glm::vec3 poseOrigin(const btTransform& t) { return toGlm(t.getOrigin()); }
glm::quat poseRotation(const btTransform& t) { return glm::normalize(toGlm(t.getRotation())); }

// Depths are computed once per body before sorting, and the stable sort keeps registration order
// among bodies of equal depth, so the write order is repeatable.
std::vector<BodyState*> byDepth(const std::vector<std::unique_ptr<BodyState>>& bodies) {
  std::vector<std::pair<int, BodyState*>> keyed;
  keyed.reserve(bodies.size());
  for (const auto& b : bodies) keyed.emplace_back(depthOf(b->rb->transform()), b.get());
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<BodyState*> out;
  out.reserve(keyed.size());
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

// The list owns its states, so this destroys the state. Callers clear the component's state_ and
// anything else that points at it beforehand.
template <typename T>
void eraseState(std::vector<std::unique_ptr<T>>& list, const T* state) {
  list.erase(std::remove_if(list.begin(), list.end(), [state](const auto& p) { return p.get() == state; }), list.end());
}

}  // namespace

// ---- construction ------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The dynamics world keeps plain pointers to these helpers without owning them, so they have to
  // outlive it.
  dynamics_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->setGravity(toBt(gravity_));
  // Static shapes only move when the game moves them; we update those ourselves.
  dynamics_->setForceUpdateAllAabbs(false);
  // Installed before anything is added, so that no pair is formed without passing through it.
  filter_ = std::make_unique<PairFilter>(*this);
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  contacts_ = std::make_unique<ContactTracker>();
}

// Constraints refer to bodies and compounds refer to collider shapes, so the referring side is
// taken apart first: joints, then bodies, then colliders. Clearing state_ and physics_ keeps a
// component that outlives the world from reaching freed records.
PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the system; any still here forget us.
  for (auto& j : joints_) {
    destroyConstraint(*j);
    j->joint->state_ = nullptr;
    j->joint->physics_ = nullptr;
  }
  for (auto& b : bodies_) {
    removeBodyFromWorld(*b);
    b->rb->state_ = nullptr;
    b->rb->physics_ = nullptr;
  }
  for (auto& c : colliders_) {
    releaseColliderObject(*c);
    c->collider->state_ = nullptr;
    c->collider->physics_ = nullptr;
  }
  for (WheelCollider* w : wheels_) w->physics_ = nullptr;
  joints_.clear();
  bodies_.clear();
  colliders_.clear();
}

PhysicsWorld* PhysicsWorld::current() {
  World* w = World::current();
  return w ? w->system<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
  if (!isFinite(g)) {
    Log::error("CONFIG", "gravity must be three numbers; keeping the old value");
    return;
  }
  gravity_ = g;
  dynamics_->setGravity(toBt(g));
  for (auto& b : bodies_) {
    if (b->inWorld && b->gravity) b->body->activate(true);
  }
}

// Bit b of row a means the pair is ignored. The matrix is kept symmetric, so reading one row is
// enough. A layer outside 0..31 collides with everything, and the range test also keeps the shift
// below 32.
bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;
  return (ignoreMask_[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::error("CONFIG", str("ignoreLayerCollision: layers ", a, " and ", b, " must be 0..31"));
    return;
  }
  // Leaving early when nothing changes avoids searching again for the pairs of every object in the
  // world.
  if (getIgnoreLayerCollision(a, b) == ignore) return;
  auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  if (ignore) {
    // Ignoring layers 3 and 5 sets bit 5 in row 3 and bit 3 in row 5. For a layer against itself
    // both writes hit the same bit.
    ignoreMask_[ua] |= 1u << b;
    ignoreMask_[ub] |= 1u << a;
  } else {
    ignoreMask_[ua] &= ~(1u << b);
    ignoreMask_[ub] &= ~(1u << a);
  }
  // Pairs already found keep their old verdict: look again.
  for (auto& body : bodies_) {
    if (body->inWorld) refreshPairs(body->body.get());
  }
  for (auto& c : colliders_) {
    if (c->inWorld) refreshPairs(c->object.get());
  }
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !layersCollide(a, b);
}

void PhysicsWorld::refreshPairs(btCollisionObject* object) {
  btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
  if (!proxy) return;
  // Dropping the cached pairs makes the broadphase ask PairFilter again. The box itself is
  // unchanged, and an ordinary update skips an unchanged box, hence the forced update with the
  // proxy's own bounds.
  broadphase_->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, dispatcher_.get());
  static_cast<btDbvtBroadphase*>(broadphase_.get())
      ->setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher_.get());
}

std::size_t PhysicsWorld::jointCount() const {
  std::size_t n = 0;
  for (const auto& j : joints_) n += j->constraint ? 1 : 0;
  return n;
}

// ---- registration ------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody& rb) {
  // A set state_ means the component is registered already, so a repeated call changes nothing.
  if (rb.state_) return;
  auto b = std::make_unique<BodyState>();
  b->rb = &rb;
  b->seq = nextSeq_++;
  b->compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get(), btVector3(1.0f, 1.0f, 1.0f));
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserIndex(kTagBody);
  b->body->setUserPointer(b.get());
  b->body->setFlags(0);  // no gyroscopic term; world gravity unless switched off
  // Bullet's damping stays at zero because applyForcesAndDrag applies the component's drag itself;
  // using both would slow the body twice.
  b->body->setDamping(0.0f, 0.0f);
  rb.state_ = b.get();
  rb.physics_ = this;
  bodies_.push_back(std::move(b));
  // Colliders registered earlier may now sit below this body, so their owners have to be looked up
  // again.
  structureDirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b || rb.physics_ != this) return;
  removeBodyFromWorld(*b);
  for (auto& c : colliders_) {
    if (c->body != b) continue;
    releaseColliderObject(*c);
    c->body = nullptr;
    c->childIndex = -1;
    // Since body is null now, a collider that ends up static would look unchanged to
    // attachColliders. Clearing placed makes it count as a move.
    c->placed = false;  // found a new home at the next step
  }
  rb.state_ = nullptr;
  rb.physics_ = nullptr;
  eraseState(bodies_, b);
  structureDirty_ = true;
}

void PhysicsWorld::addCollider(Collider& c) {
  if (c.state_) return;
  auto s = std::make_unique<ColliderState>();
  s->collider = &c;
  s->seq = nextSeq_++;
  c.state_ = s.get();
  c.physics_ = this;
  colliders_.push_back(std::move(s));
  structureDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
  ColliderState* s = c.state_;
  if (!s || c.physics_ != this) return;
  if (BodyState* b = s->body) {
    // The compound points at this shape: empty it before the shape goes.
    while (int n = b->compound->getNumChildShapes()) b->compound->removeChildShapeByIndex(n - 1);
    // solids mirrors the compound's children index for index, so both are emptied together.
    // rebuildBody then refills them from the colliders that remain.
    b->solids.clear();
    b->triggers.erase(std::remove(b->triggers.begin(), b->triggers.end(), s), b->triggers.end());
    b->shapeDirty = true;
  }
  releaseColliderObject(*s);
  c.state_ = nullptr;
  c.physics_ = nullptr;
  eraseState(colliders_, s);
}

// No constraint is made here, because the bodies may not be registered yet. syncJoints tries at
// each step until both are in the simulation.
void PhysicsWorld::addJoint(Joint& j) {
  if (j.state_) return;
  auto s = std::make_unique<JointState>();
  s->joint = &j;
  s->seq = nextSeq_++;
  j.state_ = s.get();
  j.physics_ = this;
  joints_.push_back(std::move(s));
}

void PhysicsWorld::removeJoint(Joint& j) {
  JointState* s = j.state_;
  if (!s || j.physics_ != this) return;
  destroyConstraint(*s);
  j.state_ = nullptr;
  j.physics_ = nullptr;
  eraseState(joints_, s);
}

// Wheels have no separate state record. The list holds plain pointers in registration order, so a
// wheel must be removed before it is destroyed.
void PhysicsWorld::addWheel(WheelCollider& w) {
  if (std::find(wheels_.begin(), wheels_.end(), &w) == wheels_.end()) wheels_.push_back(&w);
  w.physics_ = this;
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), &w), wheels_.end());
  w.physics_ = nullptr;
}

BodyState* PhysicsWorld::bodyStateFor(const Collider& c) const {
  // The nearest Rigidbody wins, starting with the collider's own object. One that is not
  // registered with this world is passed over and the search goes on upwards, so a collider under
  // an unregistered body can belong to a body further up.
  for (const GameObject* o = c.gameObject(); o; o = o->parentObject()) {
    for (const auto& comp : o->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->physics_ == this && rb->state_) return rb->state_;
    }
  }
  return nullptr;
}

// ---- structure -----------------------------------------------------------------

void PhysicsWorld::refresh() {
  // This picks up registrations and shapes marked dirty but does not look for moved transforms;
  // prepareQueries does that too. During a step the structure must stay put, so the call is
  // ignored.
  if (stepping_) return;
  bool dirty = structureDirty_;
  for (const auto& b : bodies_) dirty = dirty || b->shapeDirty;
  if (dirty) syncStructure();
}

void PhysicsWorld::prepareQueries() {
  if (stepping_) return;
  // Static colliders the game moved are looked at once per frame (and after
  // each step); new or removed colliders at once.
  World* w = World::current();
  std::uint64_t frame = w ? w->timeState().frameCount : 0;
  bool dirty = structureDirty_ || frame != preparedFrame_;
  for (const auto& b : bodies_) dirty = dirty || b->shapeDirty;
  if (!dirty) return;
  preparedFrame_ = frame;
  syncStructure();
  // Passing true limits the push to static colliders. Bodies keep their simulated pose for
  // queries, and a transform the game moved reaches them at the next step.
  pushTransforms(true);
  // The push can discover a flipped trigger flag or a static collider that is now below a body,
  // and both need another round of attaching.
  if (structureDirty_) syncStructure();
}

// A pass attaches colliders to their owners, compares attached ones with what was built, then
// rebuilds dirty bodies. A rebuild can find that a collider has left its body and ask for another
// pass. The limit of four keeps this from looping without end.
void PhysicsWorld::syncStructure() {
  for (int pass = 0; pass < 4; ++pass) {
    if (structureDirty_) attachColliders();
    // Attached colliders: moved, resized or switched kind since their body was built?
    for (auto& cs : colliders_) {
      BodyState* b = cs->body;
      if (!b || !cs->placed) continue;
      Collider& c = *cs->collider;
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
      // Exact comparison is enough, because unchanged inputs go through the same arithmetic and
      // give the same floats. relPosition and relRotation were stored by the last rebuildBody.
      if (p != cs->relPosition || q != cs->relRotation || c.shapeKey() != cs->key ||
          c.transform()->lossyScale() != cs->scale) {
        b->shapeDirty = true;
      }
      if (c.friction != cs->friction || c.bounciness != cs->bounciness) b->shapeDirty = true;
    }
    // Ownership has to be settled before a body is built, or the compound would be filled from an
    // outdated list.
    if (structureDirty_) continue;
    for (auto& b : bodies_) {
      if (b->shapeDirty) rebuildBody(*b);
    }
    if (!structureDirty_) break;
  }
}

void PhysicsWorld::attachColliders() {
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
  // Both the body that loses a collider and the one that gains it need a new compound and new mass
  // properties.
  for (const Move& m : moves) {
    if (m.collider->body) m.collider->body->shapeDirty = true;
    if (m.to) m.to->shapeDirty = true;
  }
  // Compounds that change let go of their children before any shape is rebuilt.
  for (auto& b : bodies_) {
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
    // Set even if no shape can be built: placed says that the collider has been assigned an owner,
    // not that it has a Bullet object. Static ones are placed at once, while attached ones wait
    // for rebuildBody.
    cs.placed = true;
    if (!cs.body) placeStaticCollider(cs);
  }
}

bool PhysicsWorld::buildColliderShape(ColliderState& cs, bool onDynamicBody) {
  Collider& c = *cs.collider;
  cs.shape.clear();
  cs.hasShape = false;
  // The inputs are recorded before the attempt, so a build that fails is not repeated, with its
  // warning, until one of them changes. builtForDynamic is among them because a mesh gives a hull
  // on a dynamic body and triangles elsewhere.
  cs.built = true;
  cs.key = c.shapeKey();
  cs.scale = c.transform()->lossyScale();
  cs.builtForDynamic = onDynamicBody;
  cs.friction = c.friction;
  cs.bounciness = c.bounciness;
  if (c.buildShape(cs.shape, cs.scale, onDynamicBody) && cs.shape.shape) cs.hasShape = true;
  return cs.hasShape;
}

void PhysicsWorld::releaseColliderObject(ColliderState& cs) {
  if (!cs.object) return;
  // Bullet holds a plain pointer to the object, so it leaves the world before it is freed. The
  // shape is kept for the next placement.
  if (cs.inWorld) dynamics_->removeCollisionObject(cs.object.get());
  cs.object.reset();
  cs.inWorld = false;
}

void PhysicsWorld::placeStaticCollider(ColliderState& cs) {
  Collider& c = *cs.collider;
  Transform* t = c.transform();
  glm::vec3 scale = t->lossyScale();
  if (!cs.built || cs.key != c.shapeKey() || cs.scale != scale || cs.builtForDynamic || cs.friction != c.friction ||
      cs.bounciness != c.bounciness) {
    // The object points at the old shape, so it goes before buildColliderShape replaces that
    // shape.
    releaseColliderObject(cs);
    buildColliderShape(cs, false);
  }
  // Recorded before the shape test, so a collider without a shape is not taken for a moved one at
  // every later push.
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
  // The scale is already built into the shape, so Bullet gets position and rotation alone. The
  // shape's origin still goes through the full transform, as its offset grows with the scale.
  cs.object->setWorldTransform(toBt(t->transformPoint(c.shapeOrigin()), t->rotation()));
  if (!cs.inWorld) {
    dynamics_->addCollisionObject(cs.object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    cs.object->forceActivationState(ISLAND_SLEEPING);  // static: never simulated itself
    cs.inWorld = true;
  } else {
    // Automatic updates of resting objects are switched off in the constructor, so the broadphase
    // would keep the old box without this call.
    dynamics_->updateSingleAabb(cs.object.get());
  }
}

void PhysicsWorld::computeMassProperties(BodyState& b) {
  Rigidbody& rb = *b.rb;
  float volume = 0.0f;
  for (ColliderState* cs : b.solids) volume += cs->shape.volume;
  const float n = static_cast<float>(b.solids.size());
  // Mass is shared out by volume, or equally when the volumes add up to zero. The shares sum to 1,
  // which makes the resulting tensor a value per kilogram.
  auto share = [&](const ColliderState* cs) { return volume > 0.0f ? cs->shape.volume / volume : 1.0f / n; };
  // A solid ball has 0.4 × r² per kilogram, so a radius of 0.5 gives 0.4 × 0.25 = 0.1.
  if (b.solids.empty()) {
    rb.autoCenterOfMass_ = glm::vec3(0.0f);
    rb.autoInertiaPerKg_ = glm::vec3(0.1f);  // a 1 m ball
    return;
  }
  // Solids of volume 1 at x = 0 and volume 3 at x = 4 have shares 0.25 and 0.75, which puts the
  // centre at x = 3.
  glm::vec3 center(0.0f);
  for (ColliderState* cs : b.solids) center += share(cs) * cs->relPosition;
  glm::mat3 tensor(0.0f);
  for (ColliderState* cs : b.solids) {
    float m = share(cs);
    btVector3 local;
    cs->shape.shape->calculateLocalInertia(m, local);
    glm::mat3 r = glm::mat3_cast(cs->relRotation);
    glm::mat3 own = r * glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0), glm::vec3(0, 0, local.z())) *
                    glm::transpose(r);
    glm::vec3 d = cs->relPosition - center;
    // The parallel axis rule moves each solid's inertia to the common centre. With shares 0.25 and
    // 0.75 at distances 3 and 1, it adds 0.25 × 9 + 0.75 × 1 = 3 about each axis square to the
    // line between them.
    tensor += own + m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
  }
  rb.autoCenterOfMass_ = center;
  // Bullet takes a diagonal inertia, so the off-diagonal terms are dropped. The floor keeps the
  // values above zero, since a zero entry means no rotation about that axis in Bullet.
  rb.autoInertiaPerKg_ = glm::max(glm::vec3(tensor[0][0], tensor[1][1], tensor[2][2]), glm::vec3(1e-6f));
}

void PhysicsWorld::applyMassProperties(BodyState& b) {
  Rigidbody& rb = *b.rb;
  float m = rb.safeMass();
  // A tensor set by the game is used as it stands, while the automatic one is per kilogram: 0.1 at
  // a mass of 70 gives 7.
  glm::vec3 inertia = rb.inertiaTensor_.isSet ? rb.inertiaTensor_.value : rb.autoInertiaPerKg_ * m;
  btRigidBody& body = *b.body;
  if (rb.isKinematic) {
    body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(m, toBt(inertia));
  }
  body.updateInertiaTensor();
  // These copies are what syncBodySettings and fixedStep compare with the component to notice a
  // later change.
  b.kinematic = rb.isKinematic;
  b.mass = m;
  b.inertia = inertia;
}

void PhysicsWorld::rebuildBody(BodyState& b) {
  Rigidbody& rb = *b.rb;
  Transform* t = rb.transform();
  while (int n = b.compound->getNumChildShapes()) b.compound->removeChildShapeByIndex(n - 1);
  // The compound and the trigger objects let go of their shapes first, because buildColliderShape
  // below may replace them.
  for (ColliderState* cs : b.triggers) releaseColliderObject(*cs);
  b.solids.clear();
  b.triggers.clear();

  const bool dynamic = !rb.isKinematic;
  for (auto& owned : colliders_) {
    ColliderState& cs = *owned;
    if (cs.body != &b) continue;
    if (!relativePose(*cs.collider, t, cs.relPosition, cs.relRotation)) {
      // The collider is left out of this build, and the next pass of syncStructure finds its new
      // owner.
      structureDirty_ = true;
      continue;
    }
    // A trigger is built as for a static object even on a dynamic body, so a mesh trigger without
    // convex keeps its triangles.
    bool wantDynamic = dynamic && !cs.trigger;
    const Collider& c = *cs.collider;
    if (!cs.built || cs.key != c.shapeKey() || cs.scale != c.transform()->lossyScale() ||
        cs.builtForDynamic != wantDynamic || cs.friction != c.friction || cs.bounciness != c.bounciness) {
      buildColliderShape(cs, wantDynamic);
    }
    if (!cs.hasShape) continue;
    (cs.trigger ? b.triggers : b.solids).push_back(&cs);
  }

  computeMassProperties(b);
  // Read before b.com changes, since objectPose undoes the old centre of mass. A body built for
  // the first time starts from its transform; later the simulated pose is used.
  btTransform object = b.placed ? objectPose(b) : toBt(t->position(), t->rotation());
  b.com = rb.centerOfMass_.isSet ? rb.centerOfMass_.value : rb.autoCenterOfMass_;
  for (std::size_t i = 0; i < b.solids.size(); ++i) {
    ColliderState* cs = b.solids[i];
    // Bullet turns a body about the origin of its frame, so the children are shifted to put the
    // centre of mass there. With the centre at y = 1, a collider at y = 1.5 becomes a child at y =
    // 0.5.
    b.compound->addChildShape(translation(-b.com) * toBt(cs->relPosition, cs->relRotation), cs->shape.shape.get());
    cs->childIndex = static_cast<int>(i);
  }
  b.compound->recalculateLocalAabb();
  // One material per body: Bullet's friction is per collision object.
  b.body->setFriction(b.solids.empty() ? 0.6f : b.solids.front()->friction);
  b.body->setRestitution(b.solids.empty() ? 0.0f : b.solids.front()->bounciness);

  btTransform com = object * translation(b.com);
  b.body->setWorldTransform(com);
  // Matching the interpolation pose keeps Bullet from reading the shift of the centre as motion.
  b.body->setInterpolationWorldTransform(com);
  if (!b.placed) {
    b.placed = true;
    b.stamp = t->changeStamp();
    b.position = b.prevPosition = poseOrigin(object);
    b.rotation = b.prevRotation = poseRotation(object);
    // With no finished step behind it the body has nothing to blend from, so animate skips it
    // until afterStep sets this.
    b.hasPrevious = false;
  }
  // Mass and the kinematic flag must be set before the body is added, because Bullet sorts bodies
  // into static and moving ones as they enter.
  applyMassProperties(b);
  if (!b.inWorld) {
    addBodyToWorld(b);
  } else {
    b.body->updateInertiaTensor();
    btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
    // Cached contact data was made for the old children, so it is dropped and made anew for the
    // current compound.
    if (proxy) broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    dynamics_->updateSingleAabb(b.body.get());
  }
  for (ColliderState* cs : b.triggers) {
    cs->object = std::make_unique<btCollisionObject>();
    cs->object->setCollisionShape(cs->shape.shape.get());
    cs->object->setUserIndex(kTagCollider);
    cs->object->setUserPointer(cs);
    cs->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    // objectPose now uses the new centre of mass together with the body transform set above, so
    // the trigger lands at its place relative to the object.
    cs->object->setWorldTransform(objectPose(b) * toBt(cs->relPosition, cs->relRotation));
    dynamics_->addCollisionObject(cs->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    cs->object->forceActivationState(DISABLE_DEACTIVATION);
    cs->inWorld = true;
  }
  b.shapeDirty = false;
}

void PhysicsWorld::addBodyToWorld(BodyState& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  b.layer = rb.gameObject()->layer();
  dynamics_->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.inWorld = true;
  // addRigidBody may apply world gravity on its own, so every setting is forced afterwards instead
  // of trusting the remembered values.
  syncBodySettings(b, true);
  if (b.kinematic) {
    body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb.velocity_ = rb.angularVelocity_ = glm::vec3(0.0f);
  } else {
    // A velocity set while the body was outside the simulation waits in the component and takes
    // effect here. It also carries over when a body is re-added after a switch from kinematic to
    // dynamic.
    body.setLinearVelocity(toBt(rb.velocity_));
    body.setAngularVelocity(toBt(rb.angularVelocity_));
  }
}

void PhysicsWorld::removeBodyFromWorld(BodyState& b) {
  if (!b.inWorld) return;
  // A constraint holds references to its bodies, so it must leave the world before either of them
  // does.
  destroyConstraintsOf(b);
  for (ColliderState* cs : b.triggers) releaseColliderObject(*cs);
  dynamics_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

// ---- per-step sync -----------------------------------------------------------

void PhysicsWorld::syncBodySettings(BodyState& b, bool force) {
  // A setting is sent to Bullet when it differs from the copy in BodyState, or when force is set
  // because the body has just been added.
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (!b.kinematic) {
    float m = rb.safeMass();
    glm::vec3 inertia = rb.inertiaTensor_.isSet ? rb.inertiaTensor_.value : rb.autoInertiaPerKg_ * m;
    if (m != b.mass || inertia != b.inertia) applyMassProperties(b);
  }
  bool gravity = rb.useGravity && !b.kinematic;
  if (gravity != b.gravity || force) {
    if (gravity) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(toBt(gravity_));
      // A resting body would otherwise hang in place after gravity is switched on.
      body.activate(true);
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    b.gravity = gravity;
  }
  if (rb.constraints != b.constraints || force) {
    int c = rb.constraints;
    // A frozen axis gets factor 0 and a free one 1, which Bullet multiplies into impulses on that
    // axis.
    auto free = [c](int flag) { return (c & flag) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::kFreezePositionX),
                                   free(RigidbodyConstraints::kFreezePositionY),
                                   free(RigidbodyConstraints::kFreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::kFreezeRotationX),
                                    free(RigidbodyConstraints::kFreezeRotationY),
                                    free(RigidbodyConstraints::kFreezeRotationZ)));
    b.constraints = c;
  }
  // A threshold of zero keeps a body awake, and kinematic bodies are treated the same way.
  float sleep = b.kinematic ? 0.0f : rb.sleepThreshold;
  if (sleep != b.sleepThreshold || force) {
    if (!(sleep > 0.0f)) {
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      if (body.getActivationState() == DISABLE_DEACTIVATION || body.getActivationState() == ISLAND_SLEEPING) {
        // An ordinary state change does not leave DISABLE_DEACTIVATION, so the state is forced. A
        // sleeping body is woken to be judged by the new threshold.
        body.forceActivationState(ACTIVE_TAG);
      }
      body.setDeactivationTime(0.0f);
      // The threshold is an energy per kilogram: 0.005 gives √0.01 = 0.1, used for both the linear
      // and the angular speed.
      float speed = std::sqrt(2.0f * sleep);  // ½v² = threshold
      body.setSleepingThresholds(speed, speed);
    }
    b.sleepThreshold = sleep;
  }
}

// Solids follow the body as children of its compound, but triggers are separate collision objects
// and have to be carried along by hand.
void PhysicsWorld::placeTriggers(BodyState& b) {
  if (b.triggers.empty()) return;
  btTransform object = objectPose(b);
  for (ColliderState* cs : b.triggers) {
    if (!cs->object) continue;
    cs->object->setWorldTransform(object * toBt(cs->relPosition, cs->relRotation));
    if (cs->inWorld) dynamics_->updateSingleAabb(cs->object.get());
  }
}

void PhysicsWorld::pushTransforms(bool forQuery) {
  for (auto& owned : colliders_) {
    ColliderState& cs = *owned;
    // Attached colliders move with their body, and unplaced ones wait for attachColliders.
    if (cs.body || !cs.placed) continue;
    Collider& c = *cs.collider;
    if (c.isTrigger != cs.trigger) {
      structureDirty_ = true;
      continue;
    }
    Transform* t = c.transform();
    bool moved = t->changeStamp() != cs.stamp;
    // The walk up the parents is made just for colliders whose transform changed, which spares the
    // ones at rest.
    if (moved && bodyStateFor(c)) {
      structureDirty_ = true;  // now below a body
      continue;
    }
    if (moved || c.shapeKey() != cs.key || c.friction != cs.friction || c.bounciness != cs.bounciness) {
      placeStaticCollider(cs);
    }
    int layer = c.gameObject()->layer();
    if (layer != cs.layer) {
      cs.layer = layer;
      if (cs.inWorld) refreshPairs(cs.object.get());
    }
  }
  if (forQuery) return;

  for (auto& owned : bodies_) {
    BodyState& b = *owned;
    if (!b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    Transform* t = rb.transform();
    // afterStep, animate and beginFrame record the stamp after their own writes, so a different
    // stamp here means that something else moved the object.
    if (t->changeStamp() != b.stamp) {
      // The game moved the object: a teleport.
      btTransform com = toBt(t->position(), t->rotation()) * translation(b.com);
      b.body->setWorldTransform(com);
      b.body->setInterpolationWorldTransform(com);
      b.body->updateInertiaTensor();
      b.body->activate(true);
      // Both ends of the blend go to the new place, or animate would sweep the object across the
      // gap. The body's velocity is left as it was.
      b.position = b.prevPosition = t->position();
      b.rotation = b.prevRotation = glm::normalize(t->rotation());
      dynamics_->updateSingleAabb(b.body.get());
    }
    if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
      btTransform object = objectPose(b);
      // Setting just one of position and rotation keeps the simulated value of the other.
      glm::vec3 p = rb.hasMovePosition_ ? rb.movePosition_ : poseOrigin(object);
      glm::quat q = rb.hasMoveRotation_ ? glm::normalize(rb.moveRotation_) : poseRotation(object);
      btTransform com = toBt(p, q) * translation(b.com);
      b.body->setWorldTransform(com);  // kinematic: Bullet derives the velocity from the move
      if (!b.kinematic) b.body->setInterpolationWorldTransform(com);
      b.body->updateInertiaTensor();
      b.body->activate(true);
      // afterStep normally leaves kinematic transforms to the game; this flag asks it to write the
      // reached pose once.
      b.hasTarget = b.kinematic;
      rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    }
    b.stamp = t->changeStamp();
    int layer = rb.gameObject()->layer();
    if (layer != b.layer) {
      b.layer = layer;
      refreshPairs(b.body.get());
      for (ColliderState* cs : b.triggers) refreshPairs(cs->object.get());
    }
    placeTriggers(b);
  }
}

void PhysicsWorld::pushVelocity(Rigidbody& rb) {
  BodyState* b = rb.state_;
  // Nothing is lost when the body is not in the world yet, since addBodyToWorld reads the same
  // velocity fields.
  if (!b || !b->inWorld || b->kinematic) return;
  b->body->setLinearVelocity(toBt(rb.velocity_));
  b->body->setAngularVelocity(toBt(rb.angularVelocity_));
  b->body->activate(true);
}

void PhysicsWorld::pushPose(Rigidbody& rb, const glm::vec3& position, const glm::quat& rotation) {
  Transform* t = rb.transform();
  t->setPositionAndRotation(position, rotation);
  BodyState* b = rb.state_;
  if (!b || !b->inWorld) return;
  btTransform com = toBt(position, glm::normalize(rotation)) * translation(b->com);
  b->body->setWorldTransform(com);
  b->body->setInterpolationWorldTransform(com);
  b->body->updateInertiaTensor();
  b->body->activate(true);
  dynamics_->updateSingleAabb(b->body.get());
  b->position = b->prevPosition = position;
  b->rotation = b->prevRotation = glm::normalize(rotation);
  // Clearing this keeps beginFrame from putting back the pose held before the move. The stamp
  // recorded next keeps pushTransforms from treating the write as a teleport.
  b->blended = false;
  b->stamp = t->changeStamp();
  placeTriggers(*b);
}

void PhysicsWorld::centerOfMassChanged(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  // A rebuild is due anyway and picks up the new centre, so there is nothing to shift now.
  if (b->shapeDirty || !b->inWorld) {
    b->shapeDirty = true;  // applied when the body is built
    return;
  }
  glm::vec3 com = rb.centerOfMass_.isSet ? rb.centerOfMass_.value : rb.autoCenterOfMass_;
  if (com == b->com) return;
  // The object stays where it is; only the mass centre moves inside it.
  btTransform object = objectPose(*b);
  // The same shift as in rebuildBody, without building shapes again. The object's pose was read
  // with the old centre, so b->com may change only after that. The false argument puts off the
  // bounds until the loop is done.
  for (std::size_t i = 0; i < b->solids.size(); ++i) {
    ColliderState* cs = b->solids[i];
    b->compound->updateChildTransform(static_cast<int>(i), translation(-com) * toBt(cs->relPosition, cs->relRotation),
                                      false);
  }
  b->compound->recalculateLocalAabb();
  b->com = com;
  btTransform moved = object * translation(com);
  b->body->setWorldTransform(moved);
  b->body->setInterpolationWorldTransform(moved);
  btBroadphaseProxy* proxy = b->body->getBroadphaseHandle();
  if (proxy) broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
  dynamics_->updateSingleAabb(b->body.get());
}

void PhysicsWorld::massPropertiesChanged(Rigidbody& rb) {
  BodyState* b = rb.state_;
  // A kinematic body has zero mass in Bullet; the component's values are applied when it becomes
  // dynamic.
  if (!b || !b->inWorld || b->kinematic) return;
  applyMassProperties(*b);
}

void PhysicsWorld::setSleeping(Rigidbody& rb, bool asleep) {
  BodyState* b = rb.state_;
  if (!b || !b->inWorld || b->kinematic) return;
  if (!asleep) {
    b->body->activate(true);
    return;
  }
  if (!(rb.sleepThreshold > 0.0f)) return;  // kept awake on purpose
  // Velocity is cleared in Bullet and in the component, so that a sleeping body reports rest and
  // does not resume its old motion on waking.
  b->body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  b->body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  rb.velocity_ = rb.angularVelocity_ = glm::vec3(0.0f);
  b->body->forceActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorld::isSleeping(const Rigidbody& rb) const {
  const BodyState* b = rb.state_;
  return b && b->inWorld && !b->kinematic && b->body->getActivationState() == ISLAND_SLEEPING;
}

bool PhysicsWorld::simulatedPose(const Rigidbody& rb, glm::vec3& position, glm::quat& rotation) const {
  const BodyState* b = rb.state_;
  if (!b || !b->placed) return false;
  // This reads Bullet's pose, not the transform, which may hold a blended pose between steps.
  btTransform object = objectPose(*b);
  position = poseOrigin(object);
  rotation = poseRotation(object);
  return true;
}

bool PhysicsWorld::colliderBounds(const Collider& c, glm::vec3& low, glm::vec3& high) const {
  const ColliderState* cs = c.state_;
  if (!cs || !cs->hasShape) return false;
  btVector3 lo, hi;
  // Static colliders and triggers have their own object, while a solid is found through its child
  // slot in the body's compound. A collider not built yet has neither and gives false.
  if (cs->object) {
    cs->shape.shape->getAabb(cs->object->getWorldTransform(), lo, hi);
  } else if (cs->body && cs->childIndex >= 0 && cs->body->placed) {
    btTransform child = cs->body->body->getWorldTransform() * cs->body->compound->getChildTransform(cs->childIndex);
    cs->shape.shape->getAabb(child, lo, hi);
  } else {
    return false;
  }
  low = toGlm(lo);
  high = toGlm(hi);
  return true;
}

// ---- joints ------------------------------------------------------------------

void PhysicsWorld::destroyConstraint(JointState& js) {
  if (js.constraint) {
    dynamics_->removeConstraint(js.constraint.get());
    js.constraint.reset();
  }
  // The stored frame on the connected side is kept, so a constraint remade for the same bodies and
  // settings holds the original relation.
  js.a = nullptr;
  js.b = nullptr;
}

void PhysicsWorld::destroyConstraintsOf(BodyState& b) {
  for (auto& js : joints_) {
    if (js->constraint && (js->a == &b || js->b == &b)) destroyConstraint(*js);
  }
}

void PhysicsWorld::syncJoints() {
  for (auto& owned : joints_) {
    JointState& js = *owned;
    Joint& j = *js.joint;
    Rigidbody* own = j.getComponent<Rigidbody>();
    BodyState* a = own && own->physics_ == this ? own->state_ : nullptr;
    if (!own && !js.warnedNoBody) {
      Log::warn("PHYSICS", str(j.describePath(), ": a joint needs a Rigidbody on its own object; it holds nothing"));
      js.warnedNoBody = true;
    }
    // The id is tested apart from the pointer: an id without a live object means that the
    // connected body is gone, so the joint must wait and not attach to the world.
    const bool wantsConnected = static_cast<bool>(j.connectedBody.id());
    Rigidbody* other = j.connectedBody.get();
    BodyState* b = other && other->physics_ == this ? other->state_ : nullptr;
    // A joint whose connected body is its own body has nothing to hold, so a and b must differ.
    const bool ready = a && a->inWorld && (!wantsConnected || (b && b->inWorld)) && a != b;
    const Joint::JointKey key = j.jointKey();
    if (js.constraint) {
      // The constraint's frames are relative to the centres of mass, so a shifted centre makes
      // them outdated even when the bodies are the same.
      bool stale = !ready || a != js.a || b != js.b || key != js.key || a->com != js.comA || (b && b->com != js.comB);
      if (!stale) continue;
      destroyConstraint(js);
    }
    if (!ready) continue;

    glm::vec3 scaleA = own->transform()->lossyScale();
    // objectPose carries no scale, so the anchor is scaled to metres here.
    btTransform frameA(toBt(glm::normalize(glm::quat_cast(j.frameBasis()))), toBt(j.anchor * scaleA));
    btTransform objectA = objectPose(*a);
    const std::uint64_t seqB = b ? b->seq : 0;
    // The connected frame is taken again for a new pair or changed fields. Registration numbers
    // are compared because a new body could reuse a freed address. When the constraint is remade
    // because a centre of mass shifted, the stored frame is reused, so sag built up in the joint
    // does not become its new rest position.
    if (!js.hasFrameB || js.frameSeqA != a->seq || js.frameSeqB != seqB || key != js.key) {
      // The connected side holds the joint frame where it is now.
      btTransform world = objectA * frameA;
      btTransform frameB = b ? objectPose(*b).inverse() * world : world;
      js.frameBPosition = poseOrigin(frameB);
      js.frameBRotation = poseRotation(frameB);
      js.hasFrameB = true;
      js.frameSeqA = a->seq;
      js.frameSeqB = seqB;
    }
    btTransform frameB = toBt(js.frameBPosition, js.frameBRotation);
    // An anchor at y = 1 on a body whose centre of mass is at y = 0.5 lies at y = 0.5 in Bullet's
    // frame.
    btTransform inA = translation(-a->com) * frameA;
    btTransform inB = b ? translation(-b->com) * frameB : frameB;
    btTypedConstraint* c = j.createConstraint(*a->body, b ? *b->body : btTypedConstraint::getFixedBody(), inA, inB);
    js.key = key;
    if (!c) continue;
    js.constraint.reset(c);
    // Bullet's argument disables collision between the linked bodies, hence the negation.
    dynamics_->addConstraint(c, !j.enableCollision);
    js.a = a;
    js.b = b;
    js.comA = a->com;
    js.comB = b ? b->com : glm::vec3(0.0f);
  }
}

// ---- the step ------------------------------------------------------------------

void PhysicsWorld::fixedStep(World& world, float dt) {
  // The negated test also turns away a NaN step.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  // While this is set, refresh and prepareQueries return at once, so a ray cast from within the
  // step cannot rebuild bodies under the loops below.
  stepping_ = true;
  // Bodies that switched between kinematic and dynamic are rebuilt and re-added.
  for (auto& b : bodies_) {
    if (b->inWorld && b->rb->isKinematic != b->kinematic) {
      // Bullet sorted the body by kind when it was added, so it has to leave and come back. Its
      // joints are dropped with it and remade by syncJoints.
      removeBodyFromWorld(*b);
      b->shapeDirty = true;
    }
  }
  syncStructure();
  pushTransforms(false);
  // The push may have found colliders that changed owner or kind. After the second sync, new and
  // rebuilt objects need their transforms pushed too.
  if (structureDirty_) {
    syncStructure();
    pushTransforms(false);
  }
  for (auto& b : bodies_) {
    if (b->inWorld) syncBodySettings(*b);
  }
  // Joints follow the rebuilds because their frames depend on the final centres of mass. Wheels
  // come before applyForcesAndDrag, which empties the accumulators, so a force added up to there
  // counts in this step.
  syncJoints();
  stepWheels(dt);
  applyForcesAndDrag(dt);
  // With zero substeps Bullet advances once by exactly dt and does no time keeping of its own.
  dynamics_->stepSimulation(dt, 0, dt);
  afterStep(dt);
  stepping_ = false;
  // This value matches no real frame number, so the next query prepares again even within the same
  // frame.
  preparedFrame_ = ~std::uint64_t{0};
  contacts_->update(*dispatcher_, world);
}

void PhysicsWorld::stepWheels(float dt) {
  if (wheels_.empty()) return;
  // Every wheel is probed before any is stepped, because a wheel's step needs to know how many
  // wheels of its body touch the ground.
  std::vector<std::pair<Rigidbody*, int>> grounded;
  for (WheelCollider* w : wheels_) {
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
  // Each body is handled at its first wheel, and later wheels of the same body find it in done and
  // are skipped.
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
    // With three of a car's four wheels on the ground, each of the four is stepped with a share
    // count of 3. A body with none grounded keeps 1.
    int sharing = 1;
    for (const auto& g : grounded) {
      if (g.first == w->body()) sharing = g.second;
    }
    w->step(dt, sharing, gravity_);
  }
}

void PhysicsWorld::applyForcesAndDrag(float dt) {
  for (auto& owned : bodies_) {
    BodyState& b = *owned;
    if (!b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
      // Forces on a kinematic body are discarded here, so they do not pile up and burst out when
      // it turns dynamic.
      rb.clearAccumulators();
      b.preVelocity = toGlm(body.getLinearVelocity());
      b.preAngular = toGlm(body.getAngularVelocity());
      b.preCom = toGlm(body.getCenterOfMassPosition());
      continue;
    }
    const float m = b.mass;
    glm::vec3 v = toGlm(body.getLinearVelocity());
    glm::vec3 w = toGlm(body.getAngularVelocity());
    // Forces and accelerations scale with dt, impulses and velocity changes do not. 100 N on 50 kg
    // for 0.02 s adds 0.04 m/s, while an impulse of 100 adds 2 m/s at once.
    glm::vec3 dv = ((rb.force_ / m + rb.acceleration_) * dt + rb.linearImpulse_ / m + rb.velocityChange_) *
                   toGlm(body.getLinearFactor());
    glm::vec3 angularMomentum = rb.torque_ * dt + rb.angularImpulse_;
    glm::vec3 dw = (toGlm(body.getInvInertiaTensorWorld() * toBt(angularMomentum)) + rb.angularAcceleration_ * dt +
                    rb.angularVelocityChange_) *
                   toGlm(body.getAngularFactor());
    // The factors are already applied, so a push along a frozen axis leaves a sleeping body
    // asleep.
    bool pushed = dv != glm::vec3(0.0f) || dw != glm::vec3(0.0f);
    rb.clearAccumulators();
    if (pushed) body.activate(true);
    // A sleeping body that was not pushed is skipped. Drag multiplies the speed by 1 − drag × dt:
    // drag 0.5 at 0.02 s keeps 0.99 of it. The clamp at zero stops a body under very strong drag
    // instead of reversing it.
    if (body.isActive()) {
      // Frozen axes hold still even when the body was moving as they froze.
      v = (v + dv) * toGlm(body.getLinearFactor()) * std::max(0.0f, 1.0f - std::max(0.0f, rb.drag) * dt);
      w = (w + dw) * toGlm(body.getAngularFactor()) * std::max(0.0f, 1.0f - std::max(0.0f, rb.angularDrag) * dt);
      if (!isFinite(v) || !isFinite(w)) {
        Log::error("PHYSICS", str(rb.describePath(), ": velocity is not a number (a force was); stopping the body"));
        v = w = glm::vec3(0.0f);
      }
      body.setLinearVelocity(toBt(v));
      body.setAngularVelocity(toBt(w));
    }
    // These are the values the body takes into the solver, kept because the step overwrites them
    // with the result of contacts.
    b.preVelocity = v;
    b.preAngular = w;
    b.preCom = toGlm(body.getCenterOfMassPosition());
  }
}

void PhysicsWorld::afterStep(float /*dt*/) {
  for (auto& owned : bodies_) {
    BodyState& b = *owned;
    if (!b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    if (!b.kinematic) {
      btVector3 w = b.body->getAngularVelocity();
      float limit = rb.maxAngularVelocity;
      if (std::isnan(limit)) limit = kDefaultMaxAngularVelocity;
      limit = std::max(0.0f, limit);
      float speed = w.length();
      // The direction is kept and the length cut: a speed of 14 under a limit of 7 is halved. A
      // speed of zero never exceeds the limit, so there is no division by zero.
      if (speed > limit) b.body->setAngularVelocity(w * (limit / speed));
    }
    rb.velocity_ = toGlm(b.body->getLinearVelocity());
    rb.angularVelocity_ = toGlm(b.body->getAngularVelocity());
  }

  // Parents before children, so a child's world pose is written last. A body
  // whose pose did not change is left alone unless a parent's write moved it.
  std::vector<BodyState*> order = byDepth(bodies_);
  std::vector<unsigned long long> before(order.size());
  // Writing a parent changes the stamps of its children, so a stamp that differs from this record
  // shows a child that was dragged along and needs its own pose written again.
  for (std::size_t i = 0; i < order.size(); ++i) before[i] = order[i]->rb->transform()->changeStamp();
  for (std::size_t i = 0; i < order.size(); ++i) {
    BodyState& b = *order[i];
    // A kinematic body without a requested move belongs to the game, and its transform is left
    // alone.
    if (!b.inWorld || (b.kinematic && !b.hasTarget)) continue;
    Transform* t = b.rb->transform();
    btTransform object = objectPose(b);
    glm::vec3 p = poseOrigin(object);
    glm::quat q = poseRotation(object);
    if (p != b.position || q != b.rotation || t->changeStamp() != before[i] || b.hasTarget) {
      t->setPositionAndRotation(p, q);
    }
    b.hasTarget = false;
  }
  // A separate loop, because a stamp is final only after every transform has been written.
  for (BodyState* b : order) {
    if (!b->inWorld) continue;
    b->stamp = b->rb->transform()->changeStamp();
    btTransform object = objectPose(*b);
    // At the first step the previous pose is set to the current one, so the blend starts at rest.
    b->prevPosition = b->hasPrevious ? b->position : poseOrigin(object);
    b->prevRotation = b->hasPrevious ? b->rotation : poseRotation(object);
    b->position = poseOrigin(object);
    b->rotation = poseRotation(object);
    b->hasPrevious = true;
    placeTriggers(*b);
  }
}

// ---- interpolation -----------------------------------------------------------

void PhysicsWorld::animate(World& world, float /*deltaTime*/) {
  bool any = false;
  for (auto& b : bodies_) {
    any = any || (b->inWorld && !b->kinematic && b->hasPrevious &&
                  b->rb->interpolation == RigidbodyInterpolation::Interpolate);
  }
  if (!any) return;
  const TimeState& ts = world.timeState();
  // With base 10 s, 3 steps since the base and 0.02 s per step, the last step was at 10.06. At
  // time 10.07 alpha is 0.01 / 0.02 = 0.5.
  double lastStep = ts.fixedTimeBase +
                    static_cast<double>(ts.fixedStepCount - ts.fixedStepBase) * static_cast<double>(ts.fixedDeltaTime);
  float alpha = static_cast<float>((ts.time - lastStep) / static_cast<double>(ts.fixedDeltaTime));
  alpha = std::clamp(alpha, 0.0f, 1.0f);

  std::vector<BodyState*> order = byDepth(bodies_);
  std::vector<char> ours(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Noted before any write, since moving a parent also changes its children's stamps. A
    // transform the game has moved since is not overwritten.
    ours[i] = order[i]->rb->transform()->changeStamp() == order[i]->stamp;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    BodyState& b = *order[i];
    if (!ours[i] || !b.inWorld || b.kinematic || !b.hasPrevious ||
        b.rb->interpolation != RigidbodyInterpolation::Interpolate) {
      continue;
    }
    // The blend runs between the last two simulated poses, so what is shown trails the simulation
    // by up to one step.
    glm::vec3 p = glm::mix(b.prevPosition, b.position, alpha);
    glm::quat q = glm::slerp(b.prevRotation, b.rotation, alpha);
    b.rb->transform()->setPositionAndRotation(p, q);
    b.blended = true;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Recording the stamps, including those of children moved by a parent, keeps the next step
    // from taking these writes for teleports.
    if (ours[i]) order[i]->stamp = order[i]->rb->transform()->changeStamp();
  }
}

void PhysicsWorld::beginFrame(World& /*world*/, float /*unscaledDeltaTime*/) {
  bool any = false;
  for (auto& b : bodies_) any = any || b->blended;
  if (!any) return;
  std::vector<BodyState*> order = byDepth(bodies_);
  std::vector<char> ours(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    ours[i] = order[i]->rb->transform()->changeStamp() == order[i]->stamp;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    BodyState& b = *order[i];
    // Game code and the next step then see the simulated pose again. If the game moved the object
    // after the blend, its pose stays and pushTransforms handles it as a teleport.
    if (b.blended && ours[i]) b.rb->transform()->setPositionAndRotation(b.position, b.rotation);
    b.blended = false;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (ours[i]) order[i]->stamp = order[i]->rb->transform()->changeStamp();
  }
}

// ---- queries -------------------------------------------------------------------

bool PhysicsWorld::castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           const RaycastQuery& query, RaycastHit& hit) {
  float len = glm::length(direction);
  // Bad input gives a plain miss here. The throwing checks are in Physics, so direct callers get
  // no error.
  if (!(len > 1e-12f) || !isFinite(origin) || !isFinite(direction) || !(maxDistance > 0.0f)) return false;
  prepareQueries();
  // An infinite distance times a zero direction component would be NaN, so the cut also keeps the
  // end point finite.
  const float distance = std::min(maxDistance, kMaxRayDistance);
  const glm::vec3 d = direction / len;
  QueryFilter filter(query);
  RayCallback cb(filter, false);
  dynamics_->rayTest(toBt(origin), toBt(origin + d * distance), cb);
  if (cb.hits.empty()) return false;
  const RayCallback::Hit& h = cb.hits.front();
  // The ray was cast along a unit direction, so the fraction times the cut length is metres.
  hit.distance = h.fraction * distance;
  hit.point = origin + d * hit.distance;
  float nl = glm::length(h.normal);
  // A normal without length cannot be scaled to 1, so the reverse of the ray stands in for it.
  hit.normal = nl > 0.0f ? h.normal / nl : -d;
  hit.collider = Ref<Collider>(h.collider->collider);
  hit.rigidbody = Ref<Rigidbody>(h.collider->body ? h.collider->body->rb : nullptr);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::castRayAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 const RaycastQuery& query) {
  std::vector<RaycastHit> out;
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !isFinite(origin) || !isFinite(direction) || !(maxDistance > 0.0f)) return out;
  prepareQueries();
  const float distance = std::min(maxDistance, kMaxRayDistance);
  const glm::vec3 d = direction / len;
  QueryFilter filter(query);
  RayCallback cb(filter, true);
  dynamics_->rayTest(toBt(origin), toBt(origin + d * distance), cb);
  // Bullet reports hits in the order it meets the objects, not by distance. The stable sort keeps
  // that order for equal fractions.
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const RayCallback::Hit& a, const RayCallback::Hit& b) { return a.fraction < b.fraction; });
  for (const RayCallback::Hit& h : cb.hits) {
    RaycastHit hit;
    hit.distance = h.fraction * distance;
    hit.point = origin + d * hit.distance;
    float nl = glm::length(h.normal);
    hit.normal = nl > 0.0f ? h.normal / nl : -d;
    hit.collider = Ref<Collider>(h.collider->collider);
    hit.rigidbody = Ref<Rigidbody>(h.collider->body ? h.collider->body->rb : nullptr);
    out.push_back(hit);
  }
  return out;
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius,
                                                       const RaycastQuery& query) {
  std::vector<Ref<Collider>> out;
  if (!isFinite(center) || !(radius > 0.0f) || !std::isfinite(radius)) return out;
  prepareQueries();
  btSphereShape sphere(radius);
  // The probe is never added to the world and carries no tag, so it exists just for this test and
  // the callback tells it apart by address.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(translation(center));
  QueryFilter filter(query);
  OverlapCallback cb(filter, &probe);
  dynamics_->contactTest(&probe, cb);
  // One collider can be reported for several contact points. Sorting by registration number puts
  // the repeats side by side, which std::unique needs, and also gives the order of the result.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const ColliderState* a, const ColliderState* b) { return a->seq < b->seq; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  for (ColliderState* c : cb.found) out.emplace_back(c->collider);
  return out;
}

}  // namespace fw
