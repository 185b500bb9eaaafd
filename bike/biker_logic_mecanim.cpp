/*
 * Animates the rider from the hub's input and the bicycle's motion, and swaps the rider for a
 * ragdoll after a crash. Each frame turns input into lean and move-along values for the animator,
 * handles a restart, then a crash, then the look point, and last picks animator layers and foot
 * weights by speed. The IK callback applies those weights and the look point. Hiding the hips and
 * launching the ragdoll is undone by a restart, which also notes the physics step so that a crash
 * flag not yet cleared does not launch a second one.
 */
#include "bike/biker_logic_mecanim.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "bike/RagdollLayers.h"
#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

namespace {

constexpr const char* kHubName = "gameScenario";
constexpr const char* kHipsPath = "root/Hips";
constexpr const char* kPoiTag = "Poi";
constexpr const char* kPoiChild = "poi";
constexpr const char* kCloneSuffix = "(Clone)";

// The name without any number of trailing "(Clone)".
std::string withoutCloneSuffix(std::string name) {
  const std::string suffix = kCloneSuffix;
  // The strict comparison leaves at least one character: "bike(Clone)(Clone)" becomes "bike",
  // while a name that is just "(Clone)" comes back unchanged.
  while (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    name.resize(name.size() - suffix.size());
  }
  return name;
}

// Angle (degrees, −180..180) of the part of `q` that turns about the unit `axis`.
float twistDegrees(const glm::quat& q, const glm::vec3& axis) {
  // Projecting the vector part onto the axis drops any turn about other axes. A 90° turn about the
  // axis has 0.707 here and 0.707 in w, so atan2 gives 45° and doubling gives 90°.
  const float along = glm::dot(glm::vec3(q.x, q.y, q.z), axis);
  float angle = glm::degrees(2.0f * std::atan2(along, q.w));
  // A quaternion and its negative are the same rotation but double to different angles: the 90°
  // turn with flipped signs gives −135° × 2 = −270°, which the next two tests bring back to 90°.
  if (angle > 180.0f) angle -= 360.0f;
  if (angle < -180.0f) angle += 360.0f;
  return angle;
}

// `node`'s counterpart below `otherRoot` by the path from `root`; null when absent.
Transform* counterpart(const Transform* node, const Transform* root, Transform* otherRoot) {
  if (node == root) return otherRoot;
  std::string path;
  // The path grows from the node upwards, each parent's name put in front: "hand", then
  // "arm/hand". The root's own name is left out because the search starts at the other root.
  for (const Transform* t = node; t && t != root; t = t->parent()) {
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  }
  return otherRoot->find(path);
}

// Gives every object below `copy` the local pose of its namesake below `rider`.
void copyPose(Transform* copy, const Transform* rider) {
  for (Transform* c : copy->children()) {
    Transform* r = rider->find(c->gameObject()->name());
    // A child without a namesake keeps its pose, and so does everything below it, because the
    // recursion does not enter it.
    if (!r) continue;
    c->setLocalPosition(r->localPosition());
    c->setLocalRotation(r->localRotation());
    copyPose(c, r);
  }
}

}  // namespace

// ---------------------------------------------------------------- set-up

void biker_logic_mecanim::findPartners() {
  // The test lets awake() and start() both call this: the second call searches again only if the
  // first found no hub.
  if (!outsideControls) {
    ctrlHub = world() ? world()->findObject(kHubName) : nullptr;
    outsideControls = ctrlHub ? ctrlHub->getComponent<controlHub>() : nullptr;
  }
}

void biker_logic_mecanim::awake() {
  findPartners();
  myAnimator = getComponent<Animator>();
  lookPoint = camPoint;
  if (!bikeRideOn) {
    // Unwired: the bicycle this rider sits on.
    if (bicycle_code* b = gameObject()->getComponentInParent<bicycle_code>()) bikeRideOn = b->gameObject();
  }
  bikeStatusCrashed = bikeRideOn ? bikeRideOn->getComponent<bicycle_code>() : nullptr;
  if (Animator* a = myAnimator.get(); a && a->layerCount() > kReverseLayer) a->setLayerWeight(kReverseLayer, 0.0f);
  // The rider's own "poi" child is a fallback for a world without an object tagged "Poi". If that
  // child is missing too, poi01 becomes null and update() looks at camPoint.
  if (!world() || world()->findWithTag(kPoiTag) == nullptr) {
    Transform* poi = nullptr;
    for (Transform* c : transform()->children()) {
      if (c->gameObject()->name() == kPoiChild) {
        poi = c;
        break;
      }
    }
    poi01 = poi;
  }
}

// ---------------------------------------------------------------- helpers

void biker_logic_mecanim::setLean(float value) {
  // The field is the ramp's memory and the animator gets a copy, so the ramps keep working without
  // an animator.
  bikerLeanAngle = value;
  if (Animator* a = myAnimator.get()) a->setFloat("lean", value);
}

void biker_logic_mecanim::setMoveAlong(float value) {
  bikerMoveAlong = value;
  if (Animator* a = myAnimator.get()) a->setFloat("moveAlong", value);
}

void biker_logic_mecanim::setReverseSpeed(float value) {
  reverseSpeed = value;
  if (Animator* a = myAnimator.get()) a->setFloat("reverseSpeed", value);
}

Transform* biker_logic_mecanim::hips() const { return transform()->find(kHipsPath); }

bool biker_logic_mecanim::ridesOwnBicycle() const {
  GameObject* bike = bikeRideOn.get();
  if (!bike) return false;
  // A bicycle spawned as a clone still counts by name. Under another name it counts only when the
  // rider sits below it in the hierarchy. createRagDoll() runs from update() only if this holds.
  if (withoutCloneSuffix(bike->name()) == kBikeName) return true;
  return transform()->isChildOf(bike->transform());
}

void biker_logic_mecanim::PlayA(const std::string& stunt) {
  // The names on the left must match the caller's string exactly, and some differ from the
  // animator's trigger: "bannyhope" fires "bunnyHop". An unlisted name does nothing.
  const char* trigger = stunt == "bannyhope"      ? "bunnyHop"
                        : stunt == "manual"       ? "manual"
                        : stunt == "backflip360"  ? "backflip360"
                        : stunt == "rightflip180" ? "rightflip180"
                                                  : nullptr;
  if (!trigger) return;
  if (Animator* a = myAnimator.get()) a->setTrigger(trigger);
}

// ---------------------------------------------------------------- frame

void biker_logic_mecanim::bikerComeback(float dt, float H, float V, float HMS, float VMS) {
  // Lean returns only when both of its inputs are exactly zero; otherwise this would pull against
  // the ramps that update() ran just before. Move-along follows the same rule with its own two
  // inputs.
  if (H == 0.0f && HMS == 0.0f) {
    if (bikerLeanAngle > 0.0f) setLean(bikerLeanAngle - kLeanReturnRate * dt);
    if (bikerLeanAngle < 0.0f) setLean(bikerLeanAngle + kLeanReturnRate * dt);
  }
  if (V == 0.0f && VMS == 0.0f) {
    if (bikerMoveAlong > 0.0f) setMoveAlong(bikerMoveAlong - kMoveReturnRate * dt);
    if (bikerMoveAlong < 0.0f) setMoveAlong(bikerMoveAlong + kMoveReturnRate * dt);
  }
}

void biker_logic_mecanim::restartRider() {
  if (GameObject* own = ragdoll_.get()) {
    // The ragdoll this rider launched goes first. The search by name is for one it holds no
    // reference to, and skips an object already waiting to be destroyed.
    world()->destroy(own);
  } else if (GameObject* named = world()->findObject(kRagdollName); named && !named->isDestroyPending()) {
    world()->destroy(named);
  }
  ragdoll_ = nullptr;
  if (Transform* h = hips()) h->gameObject()->setActive(true);
  ragdollLaunched = false;
  restartSeen_ = true;
  // update() ignores the bicycle's crashed flag until the step count passes this value: a restart
  // at step 500 lets a crash count again from step 501.
  restartStep_ = world()->timeState().fixedStepCount;
}

void biker_logic_mecanim::speedLayers() {
  Animator* anim = myAnimator.get();
  bicycle_code* bike = bikeStatusCrashed.get();
  if (!anim || !bike) return;
  Rigidbody* rb = bike->getComponent<Rigidbody>();
  if (!rb) return;
  // Taken from the body's velocity and rounded like the bicycle's own display speed: 1.5 m/s gives
  // 5.4 km/h.
  const float s = bicycle_code::roundSpeed(glm::length(rb->velocity()));
  const bool reversing = bike->isReverseOn;
  const bool haveLayers = anim->layerCount() > kFootDownLayer;
  if (!haveLayers) {
    if (!warnedAnimator_) {
      warnedAnimator_ = true;
      Log::warn("CONFIG", str(describePath(),
                              ": the rider's controller needs four layers (2: walking backwards, "
                              "3: foot down); the speed layers are off"));
    }
  }
  if (s <= kSlowSpeed && !reversing) {
    setReverseSpeed(0.0f);
    // Mended: coming out of a reverse, the walking layer and the playback
    // speed the reverse left behind are dropped here too.
    if (haveLayers) anim->setLayerWeight(kReverseLayer, 0.0f);
    anim->speed = 1.0f;
    const glm::vec3 e = bike->transform()->localEulerAngles();
    // Local angles run from 0 to 360, so a tilt of −5° reads as 355 and each test needs a window
    // at both ends. Outside these windows the foot-down weight and the right leg's IK keep their
    // previous values.
    const bool upright = (e.z <= 15.0f || e.z >= 345.0f) && (e.x <= 10.0f || e.x >= 350.0f);
    if (upright) {
      // The foot-down layer has full weight at standstill and fades linearly with speed, reaching
      // half at half of kStandFadeSpeed.
      if (haveLayers) anim->setLayerWeight(kFootDownLayer, 1.0f - s / kStandFadeSpeed);
      IK_rightLegWeight = 0.0f;
    }
  } else if (s <= kSlowSpeed) {
    if (haveLayers) {
      anim->setLayerWeight(kFootDownLayer, 0.0f);
      anim->setLayerWeight(kReverseLayer, 1.0f);
    }
    IK_rightLegWeight = 0.0f;
    IK_leftLegWeight = 0;
    // The walk plays at a rate matched to the ground speed: at 1.5 km/h playback runs at half
    // speed, from 3 km/h at full speed, and at a standstill it freezes. The cap on the next line
    // applies to the field and the playback speed, not to the parameter sent here.
    setReverseSpeed(bike->bikeSpeed / 3.0f);
    reverseSpeed = std::min(reverseSpeed, 1.0f);
    anim->speed = reverseSpeed;
  } else {
    setReverseSpeed(0.0f);
    if (haveLayers) {
      anim->setLayerWeight(kFootDownLayer, 0.0f);
      anim->setLayerWeight(kReverseLayer, 0.0f);
    }
    anim->speed = 1.0f;
    // Above the slow speed both feet are pinned to their targets again, undoing the zero weights
    // of the slow and reversing cases.
    IK_rightLegWeight = 1.0f;
    IK_leftLegWeight = 1;
  }
}

void biker_logic_mecanim::start() {
  // A hub made after this rider woke up is found here; later ones are not looked for.
  findPartners();
  // A rider without fakeCharPhysJoint is skipped by update() whatever the hub, so a missing hub is
  // reported only when the joint is set.
  if (!outsideControls && fakeCharPhysJoint) {
    Log::error("CONFIG", str(describePath(), ": no controlHub on \"", kHubName, "\"; the rider does nothing"));
  }
}

void biker_logic_mecanim::update() {
  if (!fakeCharPhysJoint || !outsideControls) return;
  const controlHub& hub = *outsideControls;
  const float dt = Time::deltaTime();
  const float H = hub.Horizontal;
  const float V = hub.Vertical;
  const float HMS = hub.HorizontalMassShift;
  const float VMS = hub.VerticalMassShift;

  // 1. The body proxy's pitch and yaw, the rider's own roll.
  // (Written only when it changes: a write re-places the whole skeleton below.)
  const glm::vec3 proxy = fakeCharPhysJoint->localEulerAngles();
  const glm::vec3 own = transform()->localEulerAngles();
  const glm::quat turned = Euler::toQuat(glm::vec3(proxy.x, proxy.y, own.z));
  if (turned != transform()->localRotation()) transform()->setLocalRotation(turned);

  // 2. Ramps.
  if (H < 0.0f && bikerLeanAngle > -1.0f) setLean(std::max(bikerLeanAngle - kLeanRate * dt, H));
  if (H > 0.0f && bikerLeanAngle < 1.0f) setLean(std::min(bikerLeanAngle + kLeanRate * dt, H));
  if (V > 0.0f && bikerMoveAlong < 1.0f) setMoveAlong(std::min(bikerMoveAlong + kMoveRate * dt, V));
  if (V < 0.0f && bikerMoveAlong > -1.0f) setMoveAlong(std::max(bikerMoveAlong - kMoveRate * dt, V));
  // The mass-shift ramps work on the values the steering and pedal ramps have just written, so
  // they have the last word when both are held.
  if (HMS < 0.0f && bikerLeanAngle > -1.0f) setLean(std::max(bikerLeanAngle - kLeanShiftRate * dt, HMS));
  if (HMS > 0.0f && bikerLeanAngle < 1.0f) setLean(std::min(bikerLeanAngle + kLeanShiftRate * dt, HMS));
  if (VMS > 0.0f && bikerMoveAlong < 1.0f) setMoveAlong(std::min(bikerMoveAlong + kMoveRate * dt, VMS));
  if (VMS < 0.0f && bikerMoveAlong > -1.0f) setMoveAlong(std::max(bikerMoveAlong - kMoveRate * dt, VMS));

  // 3. Restart.
  if (hub.restartBike) restartRider();

  // 4.
  bikerComeback(dt, H, V, HMS, VMS);

  // 5. Ragdoll. Mended: the bicycle clears `crashed` in its next physics
  // step, so a frame that asked for a restart (or followed one without a
  // step in between) does not count a crash that is about to end.
  const bool restartPending = restartSeen_ && world()->timeState().fixedStepCount <= restartStep_;
  if (bikeStatusCrashed && bikeStatusCrashed->crashed && !ragdollLaunched && !restartPending && ridesOwnBicycle()) {
    createRagDoll();
  }

  // 6. Look point. Mended: a destroyed target gives way to the camera point.
  if (Transform* poi = poi01.get()) {
    // Once poi01 is chosen, moving out of range does not undo it; the look point returns to
    // camPoint when poi01 is gone.
    if (poi->gameObject()->activeInHierarchy() &&
        glm::length(poi->position() - transform()->position()) < distanceToPoi) {
      lookPoint = poi01;
    }
  } else {
    lookPoint = camPoint;
  }
  if (!lookPoint) lookPoint = camPoint;

  // 7.
  speedLayers();
}

void biker_logic_mecanim::onAnimatorIK(int /*layer*/) {
  Animator* anim = myAnimator.get();
  if (!anim) return;
  auto pin = [&](AvatarIKGoal goal, const Ref<Transform>& target, float weight) {
    Transform* t = target.get();
    // A limb without a target keeps whatever weight and goal it had, so unwired targets need no
    // special case.
    if (!t) return;
    anim->setIKPositionWeight(goal, weight);
    anim->setIKRotationWeight(goal, weight);
    anim->setIKPosition(goal, t->position());
    anim->setIKRotation(goal, t->rotation());
  };
  pin(AvatarIKGoal::RightHand, IK_rightHandTarget, static_cast<float>(IK_rightWeight));
  pin(AvatarIKGoal::LeftHand, IK_leftHandTarget, static_cast<float>(IK_leftWeight));
  pin(AvatarIKGoal::RightFoot, IK_rightLegTarget, IK_rightLegWeight);
  pin(AvatarIKGoal::LeftFoot, IK_leftLegTarget, static_cast<float>(IK_leftLegWeight));
  if (Transform* look = lookPoint.get()) {
    anim->setLookAtPosition(look->position());
    anim->setLookAtWeight(kLookAtWeight);
  }
}

// ---------------------------------------------------------------- ragdoll

void biker_logic_mecanim::createRagDoll() {
  if (ragdollLaunched) return;
  // Set before the template is checked, so a missing ragDoll is reported once per crash and not
  // every frame. restartRider() clears it.
  ragdollLaunched = true;
  GameObject* original = ragDoll.get();
  if (!original) {
    Log::error("CONFIG", str(describePath(), ": the bicycle crashed but ragDoll is not set; the rider stays on"));
    return;
  }
  World& w = *world();
  RagdollLayers::keepRagdollOffBicycle();
  Transform* rider = transform();
  // 1-2. The rider's pose is read straight from its bones below; hide them.
  Transform* h = hips();
  // 3. The copy, at the rider's pose.
  GameObject* copy = w.instantiate(original, rider->position(), rider->rotation());
  // The rider's hips are hidden further down, so a failed copy leaves the rider visible, with no
  // new attempt until a restart.
  if (!copy) return;
  copy->setName(kRagdollName);
  copy->setTag(kRagdollTag);
  ragdoll_ = copy;
  // 4. Every bone the copy shares with the rider takes the rider's local pose.
  copyPose(copy->transform(), rider);
  if (h) h->gameObject()->setActive(false);

  // Hinge limits are flexion angles from the template's pose; a constraint
  // measures from the pose it is made in, so move the limits by the angle the
  // limb is bent by now (the spawn pose is always kept inside them).
  for (HingeJoint* joint : copy->getComponentsInChildren<HingeJoint>(true)) {
    Rigidbody* parentBody = joint->connectedBody.get();
    // The axis is normalised below, and a length near zero would give no usable direction.
    if (!parentBody || !joint->useLimits || glm::length(joint->axis) < 1e-6f) continue;
    Transform* childT = joint->transform();
    Transform* parentT = parentBody->transform();
    // The template still has its authored pose, whereas the copy's bones have just taken the
    // rider's, so the rest angle is measured on the template.
    Transform* childRest = counterpart(childT, copy->transform(), original->transform());
    Transform* parentRest = counterpart(parentT, copy->transform(), original->transform());
    if (!childRest || !parentRest) continue;
    // Taking the child's rotation relative to its parent cancels where each hierarchy stands in
    // the world, which makes the copy and the template comparable.
    const glm::quat relNow = glm::inverse(parentT->rotation()) * childT->rotation();
    const glm::quat relRest = glm::inverse(parentRest->rotation()) * childRest->rotation();
    const float bent = twistDegrees(glm::inverse(relRest) * relNow, glm::normalize(joint->axis));
    // The constraint's angle is the flexion gained since it was made.
    float low = std::min(joint->minAngle, joint->maxAngle) - bent;
    // Limits of 0 to 120 on a limb already bent by 30 become −30 to 90: it can straighten by 30
    // and flex by 90 more. Both ends are worked out before either field is written, since each
    // reads both.
    float high = std::max(joint->minAngle, joint->maxAngle) - bent;
    // Widening the range to include 0 admits the spawn pose even when it lies outside the authored
    // limits: bent by 130 of 120, the shifted range −130 to −10 becomes −130 to 0.
    joint->minAngle = std::clamp(std::min(low, 0.0f), -180.0f, 180.0f);
    joint->maxAngle = std::clamp(std::max(high, 0.0f), -180.0f, 180.0f);
  }

  // The copy flies on with the bicycle's motion.
  if (bicycle_code* bike = bikeStatusCrashed.get()) {
    if (Rigidbody* bikeBody = bike->getComponent<Rigidbody>()) {
      for (Rigidbody* rb : copy->getComponentsInChildren<Rigidbody>(true)) {
        // The velocity is taken at each bone's own position, so a bicycle pitching over throws the
        // parts far from its centre of mass faster than those near it.
        rb->setVelocity(bikeBody->getPointVelocity(rb->transform()->position()));
        rb->setAngularVelocity(bikeBody->angularVelocity());
      }
    }
  }
}

void biker_logic_mecanim::describe(Reflect<biker_logic_mecanim>& r) {
  r.field("myAnimator", &biker_logic_mecanim::myAnimator);
  r.field("IK_rightWeight", &biker_logic_mecanim::IK_rightWeight);
  r.field("IK_leftWeight", &biker_logic_mecanim::IK_leftWeight);
  r.field("IK_rightLegWeight", &biker_logic_mecanim::IK_rightLegWeight);
  r.field("IK_leftLegWeight", &biker_logic_mecanim::IK_leftLegWeight);
  r.field("lookPoint", &biker_logic_mecanim::lookPoint);
  r.field("camPoint", &biker_logic_mecanim::camPoint);
  r.field("poi01", &biker_logic_mecanim::poi01);
  r.field("distanceToPoi", &biker_logic_mecanim::distanceToPoi);
  r.field("IK_rightHandTarget", &biker_logic_mecanim::IK_rightHandTarget);
  r.field("IK_leftHandTarget", &biker_logic_mecanim::IK_leftHandTarget);
  r.field("IK_rightLegTarget", &biker_logic_mecanim::IK_rightLegTarget);
  r.field("IK_leftLegTarget", &biker_logic_mecanim::IK_leftLegTarget);
  r.field("ragDoll", &biker_logic_mecanim::ragDoll);
  r.field("fakeCharPhysJoint", &biker_logic_mecanim::fakeCharPhysJoint);
  r.field("bikeRideOn", &biker_logic_mecanim::bikeRideOn);
  r.method("PlayA", &biker_logic_mecanim::PlayA);
}

}  // namespace fw
