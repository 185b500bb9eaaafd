/*
 * Brings the Bullet constraints in line with the joints in joints_, a list held by reference. A
 * sync pass looks up each joint's two bodies, drops a constraint whose recorded inputs no longer
 * match, and builds a new one once both ends are ready. The body pointers, key and centres of mass
 * saved in JointState are what the next pass compares against. The connected-side frame outlives
 * the constraint, so a rebuild for the same pair and key returns to the same rest pose.
 */
#include "engine/physics/JointSync.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyPose.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Joint.h"
#include "engine/physics/JointState.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

JointSync::JointSync(const PhysicsWorld& owner, BulletWorld& bullet, std::vector<std::unique_ptr<JointState>>& joints)
    : owner_(owner), bullet_(bullet), joints_(joints) {}

std::size_t JointSync::activeCount() const {
  std::size_t n = 0;
  for (const auto& j : joints_) n += j->constraint ? 1 : 0;
  return n;
}

void JointSync::destroyConstraint(JointState& js) {
  if (js.constraint) {
    // The Bullet world holds a raw pointer to the constraint, so it must let go before the reset
    // frees it.
    bullet_.dynamics().removeConstraint(js.constraint.get());
    js.constraint.reset();
  }
  js.a = nullptr;
  js.b = nullptr;
}

void JointSync::destroyConstraintsOf(BodyState& b) {
  for (auto& js : joints_) {
    if (js->constraint && (js->a == &b || js->b == &b)) destroyConstraint(*js);
  }
}

void JointSync::syncJoints() {
  for (auto& owned : joints_) {
    JointState& js = *owned;
    Joint& j = *js.joint;
    Rigidbody* own = j.getComponent<Rigidbody>();
    BodyState* a = own && own->physics_ == &owner_ ? own->state_ : nullptr;
    if (!own && !js.warnedNoBody) {
      Log::warn("PHYSICS", str(j.describePath(), ": a joint needs a Rigidbody on its own object; it holds nothing"));
      js.warnedNoBody = true;
    }
    // A set id that yields no body keeps the joint waiting; only an unset id means held to the
    // world.
    const bool wantsConnected = static_cast<bool>(j.connectedBody.id());
    Rigidbody* other = j.connectedBody.get();
    BodyState* b = other && other->physics_ == &owner_ ? other->state_ : nullptr;
    const bool ready = a && a->inWorld && (!wantsConnected || (b && b->inWorld)) && a != b;
    const Joint::JointKey key = j.jointKey();
    if (js.constraint) {
      // !ready is tested first, so a is known to be non-null when a->com is read.
      bool stale = !ready || a != js.a || b != js.b || key != js.key || a->com != js.comA || (b && b->com != js.comB);
      if (!stale) continue;
      destroyConstraint(js);
    }
    if (!ready) continue;

    glm::vec3 scaleA = own->transform()->lossyScale();
    btTransform frameA(toBt(glm::normalize(glm::quat_cast(j.frameBasis()))), toBt(j.anchor * scaleA));
    btTransform objectA = objectPose(*a);
    const std::uint64_t seqB = b ? b->seq : 0;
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
    // Bullet measures from the centre of mass, the joint frame from the object origin: at scale 1,
    // anchor (0, 1, 0) with com (0, 0.2, 0) becomes (0, 0.8, 0).
    btTransform inA = translation(-a->com) * frameA;
    btTransform inB = b ? translation(-b->com) * frameB : frameB;
    btTypedConstraint* c = j.createConstraint(*a->body, b ? *b->body : btTypedConstraint::getFixedBody(), inA, inB);
    // Saved even when no constraint comes back, so the next pass sees an unchanged key and keeps
    // the frame.
    js.key = key;
    if (!c) continue;
    js.constraint.reset(c);
    bullet_.dynamics().addConstraint(c, !j.enableCollision);
    js.a = a;
    js.b = b;
    js.comA = a->com;
    js.comB = b ? b->com : glm::vec3(0.0f);
  }
}

}  // namespace fw
