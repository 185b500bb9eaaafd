/*
 * Carries poses between the transforms and Bullet in both directions, and smooths what is drawn
 * between steps. Each record remembers its transform's change stamp from the last sync, and a
 * different stamp later means that something else moved the object. Writes made here therefore
 * have to be followed by recording the stamp again, or they would come back as teleports. The
 * order is pushTransforms before the step, writeBack after it, interpolate before rendering and
 * restoreSimulated at the start of the next frame.
 */
#include "engine/physics/PoseSync.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyBuilder.h"
#include "engine/physics/BodyPose.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyInterpolation.h"

namespace fw {

namespace {

int depthOf(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

// Bodies ordered parents first (by depth in the hierarchy), registration
// order among equals.
std::vector<BodyState*> byDepth(const std::vector<std::unique_ptr<BodyState>>& bodies) {
  std::vector<std::pair<int, BodyState*>> keyed;
  keyed.reserve(bodies.size());
  for (const auto& b : bodies) keyed.emplace_back(depthOf(b->rb->transform()), b.get());
  // Stability keeps registration order within a depth: depths 2, 0, 1, 0 come out as the second,
  // fourth, third and first body.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<BodyState*> out;
  out.reserve(keyed.size());
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

}  // namespace

PoseSync::PoseSync(BulletWorld& bullet, BodyBuilder& builder, std::vector<std::unique_ptr<BodyState>>& bodies,
                   std::vector<std::unique_ptr<ColliderState>>& colliders)
    : bullet_(bullet), builder_(builder), bodies_(bodies), colliders_(colliders) {}

// ---- before the step -----------------------------------------------------------

void PoseSync::placeTriggers(BodyState& b) {
  if (b.triggers.empty()) return;
  btTransform object = objectPose(b);
  for (ColliderState* cs : b.triggers) {
    if (!cs->object) continue;
    // A trigger is its own collision object, so it has to be carried along by hand: the body's
    // object pose times the trigger's offset from it.
    cs->object->setWorldTransform(object * toBt(cs->relPosition, cs->relRotation));
    // Refreshes the broadphase box, so that overlaps are looked for at the new place.
    if (cs->inWorld) bullet_.dynamics().updateSingleAabb(cs->object.get());
  }
}

void PoseSync::pushTransforms(bool staticOnly) {
  for (auto& owned : colliders_) {
    ColliderState& cs = *owned;
    // Colliders that belong to a body follow it, and unplaced ones wait for the builder.
    if (cs.body || !cs.placed) continue;
    Collider& c = *cs.collider;
    if (c.isTrigger != cs.trigger) {
      // Only marked here; the caller checks structureDirty() afterwards and syncs again.
      builder_.markStructureDirty();
      continue;
    }
    Transform* t = c.transform();
    bool moved = t->changeStamp() != cs.stamp;
    if (moved && builder_.bodyStateFor(c)) {
      builder_.markStructureDirty();  // now below a body
      continue;
    }
    if (moved || c.shapeKey() != cs.key || c.friction != cs.friction || c.bounciness != cs.bounciness) {
      builder_.placeStaticCollider(cs);
    }
    int layer = c.gameObject()->layer();
    if (layer != cs.layer) {
      cs.layer = layer;
      // Existing pairs were filtered by the old layer and have to be judged anew.
      if (cs.inWorld) bullet_.refreshPairs(cs.object.get());
    }
  }
  if (staticOnly) return;

  for (auto& owned : bodies_) {
    BodyState& b = *owned;
    if (!b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    Transform* t = rb.transform();
    if (t->changeStamp() != b.stamp) {
      // The game moved the object: a teleport.
      btTransform com = toBt(t->position(), t->rotation()) * translation(b.com);
      b.body->setWorldTransform(com);
      // Bullet derives a kinematic body's velocity from the gap between these two transforms.
      // Setting both makes a teleport carry no velocity.
      b.body->setInterpolationWorldTransform(com);
      // The world inertia depends on the rotation and is used when torques are applied later in
      // the step.
      b.body->updateInertiaTensor();
      b.body->activate(true);
      // Equal previous and current poses keep interpolation from sweeping the object across the
      // jump.
      b.position = b.prevPosition = t->position();
      b.rotation = b.prevRotation = glm::normalize(t->rotation());
      bullet_.dynamics().updateSingleAabb(b.body.get());
    }
    if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
      btTransform object = objectPose(b);
      // With just one target set, the other half comes from the current pose, which already
      // includes a teleport made above.
      glm::vec3 p = rb.hasMovePosition_ ? rb.movePosition_ : poseOrigin(object);
      glm::quat q = rb.hasMoveRotation_ ? glm::normalize(rb.moveRotation_) : poseRotation(object);
      btTransform com = toBt(p, q) * translation(b.com);
      b.body->setWorldTransform(com);  // kinematic: Bullet derives the velocity from the move
      if (!b.kinematic) b.body->setInterpolationWorldTransform(com);
      b.body->updateInertiaTensor();
      b.body->activate(true);
      // Tells writeBack to write this kinematic body's transform; without a target it leaves
      // kinematic transforms alone.
      b.hasTarget = b.kinematic;
      rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    }
    b.stamp = t->changeStamp();
    int layer = rb.gameObject()->layer();
    if (layer != b.layer) {
      b.layer = layer;
      bullet_.refreshPairs(b.body.get());
      for (ColliderState* cs : b.triggers) bullet_.refreshPairs(cs->object.get());
    }
    placeTriggers(b);
  }
}

void PoseSync::teleport(BodyState& b, const glm::vec3& position, const glm::quat& rotation) {
  btTransform com = toBt(position, glm::normalize(rotation)) * translation(b.com);
  b.body->setWorldTransform(com);
  b.body->setInterpolationWorldTransform(com);
  b.body->updateInertiaTensor();
  b.body->activate(true);
  bullet_.dynamics().updateSingleAabb(b.body.get());
  b.position = b.prevPosition = position;
  b.rotation = b.prevRotation = glm::normalize(rotation);
  // The transform already shows the simulated pose, so restoreSimulated has nothing to put back.
  b.blended = false;
  b.stamp = b.rb->transform()->changeStamp();
  placeTriggers(b);
}

// ---- after the step ------------------------------------------------------------

void PoseSync::writeBack() {
  // Parents before children, so a child's world pose is written last. A body
  // whose pose did not change is left alone unless a parent's write moved it.
  std::vector<BodyState*> order = byDepth(bodies_);
  std::vector<unsigned long long> before(order.size());
  // Taken before any write, so that a stamp that differs later reveals a child moved by its
  // parent's write.
  for (std::size_t i = 0; i < order.size(); ++i) before[i] = order[i]->rb->transform()->changeStamp();
  for (std::size_t i = 0; i < order.size(); ++i) {
    BodyState& b = *order[i];
    if (!b.inWorld || (b.kinematic && !b.hasTarget)) continue;
    Transform* t = b.rb->transform();
    btTransform object = objectPose(b);
    glm::vec3 p = poseOrigin(object);
    glm::quat q = poseRotation(object);
    // The comparison is exact on purpose: a body at rest gives the same numbers each step and its
    // transform is not touched.
    if (p != b.position || q != b.rotation || t->changeStamp() != before[i] || b.hasTarget) {
      t->setPositionAndRotation(p, q);
    }
    b.hasTarget = false;
  }
  for (BodyState* b : order) {
    if (!b->inWorld) continue;
    // Recorded after all the writes, so that none of them looks like a move by the game at the
    // next push.
    b->stamp = b->rb->transform()->changeStamp();
    btTransform object = objectPose(*b);
    // On the first step there is no earlier pose, so both ends are set equal and the blend stands
    // still.
    b->prevPosition = b->hasPrevious ? b->position : poseOrigin(object);
    b->prevRotation = b->hasPrevious ? b->rotation : poseRotation(object);
    b->position = poseOrigin(object);
    b->rotation = poseRotation(object);
    b->hasPrevious = true;
    placeTriggers(*b);
  }
}

bool PoseSync::simulatedPose(const BodyState& b, glm::vec3& position, glm::quat& rotation) {
  // Without a placed body the outputs are left untouched.
  if (!b.placed) return false;
  btTransform object = objectPose(b);
  position = poseOrigin(object);
  rotation = poseRotation(object);
  return true;
}

// ---- interpolation -------------------------------------------------------------

void PoseSync::interpolate(const TimeState& ts) {
  bool any = false;
  for (auto& b : bodies_) {
    any = any || (b->inWorld && !b->kinematic && b->hasPrevious &&
                  b->rb->interpolation == RigidbodyInterpolation::Interpolate);
  }
  if (!any) return;
  // Time of the latest step, counted from the last base. With base time 2.0, 110 steps, step base
  // 100 and a step of 0.02 it is 2.2; at time 2.215 alpha is then 0.75.
  double lastStep = ts.fixedTimeBase +
                    static_cast<double>(ts.fixedStepCount - ts.fixedStepBase) * static_cast<double>(ts.fixedDeltaTime);
  float alpha = static_cast<float>((ts.time - lastStep) / static_cast<double>(ts.fixedDeltaTime));
  alpha = std::clamp(alpha, 0.0f, 1.0f);

  std::vector<BodyState*> order = byDepth(bodies_);
  std::vector<char> ours(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Collected before the first write, because writing a parent also changes its children's
    // stamps. A body the game has moved since the last sync is not ours and keeps its pose.
    ours[i] = order[i]->rb->transform()->changeStamp() == order[i]->stamp;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    BodyState& b = *order[i];
    if (!ours[i] || !b.inWorld || b.kinematic || !b.hasPrevious ||
        b.rb->interpolation != RigidbodyInterpolation::Interpolate) {
      continue;
    }
    glm::vec3 p = glm::mix(b.prevPosition, b.position, alpha);
    glm::quat q = glm::slerp(b.prevRotation, b.rotation, alpha);
    b.rb->transform()->setPositionAndRotation(p, q);
    b.blended = true;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Includes bodies that were not blended but were moved along with a parent. A body the game
    // moved keeps its old stamp, so the next push still treats it as a teleport.
    if (ours[i]) order[i]->stamp = order[i]->rb->transform()->changeStamp();
  }
}

void PoseSync::restoreSimulated() {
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
    // Puts the pose of the latest step back, unless the game moved the object after the blend;
    // that move then stands. The flag is cleared either way.
    if (b.blended && ours[i]) b.rb->transform()->setPositionAndRotation(b.position, b.rotation);
    b.blended = false;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (ours[i]) order[i]->stamp = order[i]->rb->transform()->changeStamp();
  }
}

}  // namespace fw
