/*
 * Runs one bicycle from the hub's inputs, once per physics step. start finds the partners, checks
 * and repairs the scene values and converts them to working units; if a required part is missing,
 * ready_ stays false and fixedUpdate does nothing. fixedUpdate then works through numbered stages
 * that share the wheel torques, the centre-of-mass marker and the crash state. Later stages
 * overwrite what earlier ones set, so their order is part of the behaviour. Marker moves reach the
 * body through push, with one write at the end of the step.
 */
#include "bike/bicycle_code.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bike/BikeLayers.h"
#include "bike/controlHub.h"
#include "bike/pedalControls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastQuery.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

namespace {

// The two wheel names are only compared, with a warning on a mismatch. The pedals and the hub are
// looked up by name in start, and the bicycle stays idle without them.
constexpr const char* kFrontWheelName = "coll_front_wheel";
constexpr const char* kRearWheelName = "coll_rear_wheel";
constexpr const char* kPedalsName = "bicycle_pedals";
constexpr const char* kHubName = "gameScenario";

constexpr float kFullPowerThreshold = 0.9f;        // V above this: full pedalling
constexpr float kFullPowerRearSpring = 200000.0f;  // N/m while pedalling at full power
constexpr float kReverseTopSpeed = 10.0f;          // km/h
constexpr int kFrontSpringRecovery = 500;          // N/m per step after front braking
constexpr float kRestartLift = 0.1f;               // m

// Depth-first search for an object by name in `root`'s hierarchy (root included).
GameObject* findInHierarchy(GameObject* root, const std::string& name) {
  // Tests the object itself before its children, so with duplicate names the first one met on the
  // way down wins.
  if (root->name() == name) return root;
  for (Transform* child : root->transform()->children()) {
    if (GameObject* found = findInHierarchy(child->gameObject(), name)) return found;
  }
  return nullptr;
}

// Positions are read and written whole, so the helper keeps the other two coordinates as they
// were; setLocalZ and setLocalX work alike.
void setLocalY(Transform& t, float y) {
  glm::vec3 p = t.localPosition();
  p.y = y;
  t.setLocalPosition(p);
}

void setLocalZ(Transform& t, float z) {
  glm::vec3 p = t.localPosition();
  p.z = z;
  t.setLocalPosition(p);
}

void setLocalX(Transform& t, float x) {
  glm::vec3 p = t.localPosition();
  p.x = x;
  t.setLocalPosition(p);
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

bicycle_code::bicycle_code() : wheelbarRestrictCurve(defaultSteeringCurve()) {}

// Steering angle over speed: 20 degrees at standstill, falling to 1 degree at 100 km/h.
AnimationCurve bicycle_code::defaultSteeringCurve() { return AnimationCurve::easeInOut(0.0f, 20.0f, 100.0f, 1.0f); }

float bicycle_code::roundSpeed(float metresPerSecond) {
  // v × 3.6 × 10 is v × 36 tenths of km/h. A float speed carries a relative
  // error near 1e-7, so a product that is meant to end in .5 lands within
  // about 1e-4 of it: such a product counts as a half and goes to the even
  // neighbour, everything else to the nearest tenth.
  constexpr double kHalfTolerance = 1e-4;
  double tenths = std::fabs(static_cast<double>(metresPerSecond)) * 3.6 * 10.0;
  // An infinite or NaN speed reads as 0, so it cannot spread into the many stages that use
  // bikeSpeed.
  if (!std::isfinite(tenths)) return 0.0f;
  double low = std::floor(tenths);
  double fraction = tenths - low;
  double rounded;
  // Two halves as examples: 0.125 m/s is 4.5 tenths, 4 is even, so the result is 0.4; 0.375 m/s is
  // 13.5 tenths, 13 is odd, so it becomes 1.4.
  if (std::fabs(fraction - 0.5) < kHalfTolerance) {
    rounded = std::fmod(low, 2.0) == 0.0 ? low : low + 1.0;
  } else {
    rounded = fraction < 0.5 ? low : low + 1.0;
  }
  return static_cast<float>(rounded / 10.0);
}

void bicycle_code::setDragOverride(float drag, float angularDrag) {
  // The pair is taken or refused as a whole, so one bad number leaves any earlier override
  // untouched.
  if (!finite(drag) || !finite(angularDrag) || drag < 0.0f || angularDrag < 0.0f) {
    Log::error("CONFIG", str(describePath(), ": drag override (", drag, ", ", angularDrag,
                             ") must be two numbers >= 0; ignored"));
    return;
  }
  dragOverride_ = true;
  overrideDrag_ = drag;
  overrideAngularDrag_ = angularDrag;
  // Takes effect at once unless the bicycle is crashed. In a crash the low tumbling drag stays,
  // and stage 5 applies the override after a restart.
  if (Rigidbody* rb = body(); rb && !crashed) {
    rb->drag = drag;
    rb->angularDrag = angularDrag;
  }
}

// The body keeps the override's drag until the next uncrashed step, when stage 5 computes it from
// speed again.
void bicycle_code::clearDragOverride() { dragOverride_ = false; }

// ---------------------------------------------------------------- set-up

bool bicycle_code::checkSetup() {
  // Gathers every missing part before logging, so one message names them all. The swing arm is not
  // in the list: a bicycle without one is valid and is handled through rearPend.
  std::string missing;
  auto need = [&](bool present, const char* what) {
    if (!present) missing += missing.empty() ? what : str(", ", what);
  };
  need(coll_frontWheel.alive(), "coll_frontWheel");
  need(coll_rearWheel.alive(), "coll_rearWheel");
  need(meshFrontWheel.alive(), "meshFrontWheel");
  need(meshRearWheel.alive(), "meshRearWheel");
  need(CoM.alive(), "CoM");
  need(steeringWheel.alive(), "steeringWheel");
  need(suspensionFront_down.alive(), "suspensionFront_down");
  need(body() != nullptr, "a Rigidbody on the bicycle object");
  need(outsideControls.alive(), "the controlHub on \"gameScenario\"");
  need(linkToStunt.alive(), "the pedalControls on \"bicycle_pedals\" below the bicycle");
  if (!missing.empty()) {
    Log::error("CONFIG", str(describePath(), ": the bicycle lacks ", missing, "; it does nothing"));
    return false;
  }
  return true;
}

void bicycle_code::checkRanges() {
  // Stage 22 compares these limits with Euler angles in 0..360. NaN cannot be clamped, so it
  // becomes 0.
  auto angle = [&](float& v, const char* name) {
    if (!finite(v) || v < 0.0f || v > 360.0f) {
      Log::error("CONFIG", str(describePath(), ": ", name, " ", v, " outside 0..360; clamped"));
      v = finite(v) ? std::clamp(v, 0.0f, 360.0f) : 0.0f;
    }
  };
  angle(crashAngle01, "crashAngle01");
  angle(crashAngle02, "crashAngle02");
  angle(crashAngle03, "crashAngle03");
  angle(crashAngle04, "crashAngle04");
  if (crashAngle01 > crashAngle02) {
    Log::error("CONFIG", str(describePath(), ": roll crash window ", crashAngle01, "..", crashAngle02,
                             " is empty; the bicycle never crashes by roll"));
  }
  if (crashAngle03 > crashAngle04) {
    Log::error("CONFIG", str(describePath(), ": pitch crash window ", crashAngle03, "..", crashAngle04,
                             " is empty; the bicycle never crashes by pitch"));
  }
  auto nonNegative = [&](float& v, const char* name) {
    if (!finite(v) || v < 0.0f) {
      Log::error("CONFIG", str(describePath(), ": ", name, " ", v, " must be a number >= 0; using 0"));
      v = 0.0f;
    }
  };
  nonNegative(LegsPower, "LegsPower");
  nonNegative(frontBrakePower, "frontBrakePower");
  nonNegative(airRes, "airRes");
  auto height = [&](float& v, const char* name, float fallback) {
    if (!finite(v)) {
      Log::error("CONFIG", str(describePath(), ": ", name, " is not a number; using ", fallback));
      v = fallback;
    }
  };
  height(normalCoM, "normalCoM", -0.7f);
  height(CoMWhenCrahsed, "CoMWhenCrahsed", 0.3f);
  // One test covers three numbers: a NaN or an infinity in any of them makes the sum non-finite,
  // even +inf with -inf, which gives NaN.
  if (!finite(fullRestartPosition.x + fullRestartPosition.y + fullRestartPosition.z)) {
    Log::error("CONFIG", str(describePath(), ": fullRestartPosition is not a number; using (0, 1, -11)"));
    fullRestartPosition = glm::vec3(0.0f, 1.0f, -11.0f);
  }
  if (CoM->parent() != transform()) {
    Log::error("CONFIG", str(describePath(), ": the centre-of-mass marker ", CoM->gameObject()->path(),
                             " is not a direct child of the bicycle; its local position is used as it is"));
  }
  if (coll_frontWheel->gameObject()->name() != kFrontWheelName ||
      coll_rearWheel->gameObject()->name() != kRearWheelName) {
    Log::warn("CONFIG", str(describePath(), ": wheel objects should be named \"", kFrontWheelName, "\" and \"",
                            kRearWheelName, "\" (others find them by name)"));
  }
  // ApplyLocalPositionToVisuals moves the collider's first child, while the fork and swing arm
  // stages read meshFrontWheel and meshRearWheel. Unless they are the same objects, those parts
  // follow a wheel that is not being moved.
  if (coll_frontWheel->transform()->childCount() == 0 ||
      coll_frontWheel->transform()->child(0)->gameObject() != meshFrontWheel.get() ||
      coll_rearWheel->transform()->childCount() == 0 ||
      coll_rearWheel->transform()->child(0)->gameObject() != meshRearWheel.get()) {
    Log::warn("CONFIG", str(describePath(),
                            ": meshFrontWheel and meshRearWheel should be the first children "
                            "of the wheel colliders"));
  }
}

std::shared_ptr<Material> bicycle_code::wheelMaterial(GameObject* wheel) {
  if (wheel == nullptr) return nullptr;
  // The tyre: the visual wheel's own renderer, else the first one below it.
  MeshRenderer* r = wheel->getComponent<MeshRenderer>();
  // The search below the wheel is a fallback only. With no renderer at all the result is null,
  // which tint accepts.
  if (r == nullptr) r = wheel->getComponentInChildren<MeshRenderer>(true);
  return r != nullptr ? r->material() : nullptr;
}

void bicycle_code::start() {
  // Partners. The hub is the scene's; everything else is this bicycle's own.
  ctrlHub = world() ? world()->findObject(kHubName) : nullptr;
  outsideControls = ctrlHub ? ctrlHub->getComponent<controlHub>() : nullptr;
  pedals = findInHierarchy(gameObject(), kPedalsName);
  linkToStunt = pedals ? pedals->getComponent<pedalControls>() : nullptr;
  ready_ = checkSetup();
  // Everything below dereferences the partners without further checks, so it must stay behind this
  // test; checkRanges depends on it too.
  if (!ready_) return;
  checkRanges();

  WheelCollider& front = *coll_frontWheel;
  WheelCollider& rear = *coll_rearWheel;
  Rigidbody& rb = *body();

  // Swing arm present; the front force point as authored.
  rearPend = rearPendulumn.alive();
  frontWheelAPD = front.forceAppPointDistance;
  // Both ground rays skip the ragdoll.
  front.layerMask &= BikeLayers::kWheelRayMask;
  rear.layerMask &= BikeLayers::kWheelRayMask;
  // Centre of mass at the marker, inertia as the body had it.
  glm::vec3 inertia = rb.inertiaTensor();
  rb.setCenterOfMass(CoM->localPosition());
  // The tensor was read before the centre moved and is written back after, so the body keeps its
  // inertia whatever the move does to it.
  rb.setInertiaTensor(inertia);
  pushed_ = CoM->localPosition();
  // Tyres black; the body drawn between steps.
  frontTint_ = wheelMaterial(meshFrontWheel.get());
  rearTint_ = wheelMaterial(meshRearWheel.get());
  tint(frontTint_, kTintIdle);
  tint(rearTint_, kTintIdle);
  rb.interpolation = RigidbodyInterpolation::Interpolate;
  // Scene values to torques (N·m).
  frontBrakePower *= 30.0f;
  // Scales the fields in place, after checkRanges so that its messages show the scene's own
  // numbers. A LegsPower of 10 becomes 200 and a frontBrakePower of 100 becomes 3000; whatever
  // reads these fields after start sees the scaled values.
  LegsPower *= 20.0f;
  // Spring constants as whole numbers.
  auto springInt = [&](float spring, const char* which) -> std::int32_t {
    // As a float this limit rounds to 1073741824, which still fits in 32 bits, so the cast below
    // cannot overflow. The cast drops any fraction.
    constexpr float kMax = static_cast<float>(std::numeric_limits<std::int32_t>::max() / 2);
    if (!finite(spring) || spring < 0.0f || spring > kMax) {
      Log::error("CONFIG", str(describePath(), ": ", which, " spring ", spring, " outside 0..", kMax, "; clamped"));
      spring = finite(spring) ? std::clamp(spring, 0.0f, kMax) : 0.0f;
    }
    return static_cast<std::int32_t>(spring);
  };
  normalRearSuspSpring = springInt(rear.suspensionSpring.spring, "rear");
  normalFrontSuspSpring = springInt(front.suspensionSpring.spring, "front");
  // Wheelbase.
  baseDistance = front.transform()->localPosition().z - rear.transform()->localPosition().z;
  // The rear wheel drawn a quarter of its travel lower (a hard-tail keeps it there).
  Transform& rearMesh = *meshRearWheel->transform();
  // With a suspensionDistance of 0.1 the mesh drops by 0.025. It happens once, here; with a swing
  // arm the per-step placement replaces it.
  setLocalY(rearMesh, rearMesh.localPosition().y - rear.suspensionDistance / 4.0f);
  // The rear wheel collider 5 % closer to the bicycle's origin.
  Transform& rearT = *rear.transform();
  // A local height of 0.4 becomes 0.38. baseDistance is not affected, since it was measured along
  // z.
  setLocalY(rearT, rearT.localPosition().y - rearT.localPosition().y / 20.0f);
}

// ---------------------------------------------------------------- helpers

Rigidbody* bicycle_code::body() {
  // The body on the bicycle object, kept as a handle that empties if it goes.
  if (!body_) body_ = getComponent<Rigidbody>();
  return body_.get();
}

void bicycle_code::tint(const std::shared_ptr<Material>& material, const Color& c) {
  // A wheel without a renderer has no material, and then there is nothing to colour.
  if (material) material->color = c;
}

// Only pushed positions reach the body. A stage that moves the marker without calling this leaves
// the body's centre unchanged until some later push picks the position up.
void bicycle_code::push() {
  // The body takes the marker's position once, at the end of the step, from
  // the latest push: nothing in between reads the body's centre of mass.
  pushed_ = CoM->localPosition();
  pushPending_ = true;
}

void bicycle_code::zeroTorques() {
  coll_frontWheel->motorTorque = 0.0f;
  coll_frontWheel->brakeTorque = 0.0f;
  coll_rearWheel->motorTorque = 0.0f;
  coll_rearWheel->brakeTorque = 0.0f;
}

float bicycle_code::readAxis(float value, const char* name, bool& warned) {
  // The normal path. Otherwise 1.4 is cut to 1 and NaN becomes 0, with one message per axis
  // because each has its own warned flag.
  if (finite(value) && value >= -1.0f && value <= 1.0f) return value;
  if (!warned) {
    Log::error("CONFIG", str(describePath(), ": hub ", name, " ", value, " outside -1..1; clamped"));
    warned = true;
  }
  return finite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void bicycle_code::RearSuspensionRestoration() {
  // This method and the next are registered in describe and can be called by name, so they check
  // their wheel and do not rely on ready_.
  if (!coll_rearWheel) return;
  coll_rearWheel->suspensionSpring.spring = static_cast<float>(normalRearSuspSpring);
}

void bicycle_code::FrontSuspensionRestoration(int sprWeakness) {
  if (!coll_frontWheel) return;
  if (sprWeakness < 0) {
    Log::error("CONFIG", str(describePath(), ": front spring weakness ", sprWeakness, " below 0; using 0"));
    sprWeakness = 0;
  }
  WheelCollider& front = *coll_frontWheel;
  // Stage 11 sets forgeBlocked while the front brake works. The first call after braking drops the
  // spring to sprWeakness and then already adds one increment; later calls climb to the normal
  // value. From 0 to a normal 35000 N/m takes 70 calls.
  if (forgeBlocked) {
    front.suspensionSpring.spring = static_cast<float>(sprWeakness);
    forgeBlocked = false;
  }
  float normal = static_cast<float>(normalFrontSuspSpring);
  if (front.suspensionSpring.spring < normal) {
    front.suspensionSpring.spring = std::min(front.suspensionSpring.spring + kFrontSpringRecovery, normal);
  }
}

void bicycle_code::ApplyLocalPositionToVisuals(WheelCollider& collider) {
  Transform* ct = collider.transform();
  // With no visual child there is nothing to place, and isFrontWheelInAir also keeps its last
  // value.
  if (ct->childCount() == 0) return;
  Transform* wheel = ct->child(0);
  wheelCCenter = ct->transformPoint(collider.center);
  const bool isFront = &collider == coll_frontWheel.get();
  const bool isRear = &collider == coll_rearWheel.get();

  // The rear wheel of a bicycle without a swing arm is not placed by ray; it keeps the height
  // start gave it and only spins. All other wheels are placed anew in each step.
  if (!(isRear && !rearPend)) {
    // The same filter as the wheel's own ray: no triggers, not this bicycle,
    // not the ragdoll.
    RaycastQuery query;
    query.layerMask = collider.layerMask & BikeLayers::kWheelRayMask;
    query.queryTriggers = false;
    query.ignoreBody = body();
    const glm::vec3 up = ct->up();
    const float travel = std::max(0.0f, collider.suspensionDistance);
    // The ray covers the full travel plus the radius. With travel 0.1 and radius 0.35 it is 0.45
    // long: a hit at 0.40 puts the wheel's centre 0.05 below the collider's centre, and a miss
    // hangs it the full 0.1 below.
    const float length = travel + std::fabs(collider.radius);
    if (length > 0.0f && Physics::raycast(wheelCCenter, -up, hit, length, query)) {
      wheel->setPosition(hit.point + up * collider.radius);
      // Stages 11 and 18 of the same step use this flag to choose between braking and coasting,
      // which is why the visuals run first.
      if (isFront) isFrontWheelInAir = false;
    } else {
      wheel->setPosition(wheelCCenter - up * travel);
      if (isFront) isFrontWheelInAir = true;
    }
  }

  glm::vec3 e = wheel->localEulerAngles();
  // The steering angle is the one left by the previous step, because stage 15 sets the new one
  // later.
  wheel->setLocalEulerAngles(glm::vec3(e.x, collider.steerAngle - e.z, e.z));
  // Turns per minute to degrees in this step: 120 rpm over 0.02 s is 14.4 degrees.
  wheel->rotate(glm::vec3(collider.rpm() / 60.0f * 360.0f * Time::deltaTime(), 0.0f, 0.0f));
}

void bicycle_code::restart(Rigidbody& rb, bool toStart) {
  // Optionally to the start pose; then 0.1 m up, upright on its heading, at
  // rest, the drive off and the weight back in the middle.
  glm::vec3 position = rb.position();
  glm::quat rotation = rb.rotation();
  if (toStart) {
    position = fullRestartPosition;
    rotation = fullRestartRotation;
  }
  crashed = false;
  position += glm::vec3(0.0f, kRestartLift, 0.0f);
  // Keeps the heading alone. Dropping pitch and roll takes the bicycle out of the lying pose that
  // made it crash.
  float yaw = Euler::fromQuat(rotation).y;
  rb.setPosition(position);
  rb.setRotation(Euler::toQuat(glm::vec3(0.0f, yaw, 0.0f)));
  rb.setVelocity(glm::vec3(0.0f));
  rb.setAngularVelocity(glm::vec3(0.0f));
  // The marker has to be in place before push, which copies its position.
  CoM->setLocalPosition(glm::vec3(0.0f, normalCoM, 0.0f));
  zeroTorques();
  push();
}

// ---------------------------------------------------------------- step

void bicycle_code::fixedUpdate() {
  if (!ready_) return;
  Rigidbody* found = body();
  // The body can disappear after start, so it is fetched and tested in every step.
  if (found == nullptr) return;
  Rigidbody& rb = *found;
  controlHub& hub = *outsideControls;
  WheelCollider& front = *coll_frontWheel;
  WheelCollider& rear = *coll_rearWheel;
  Transform& marker = *CoM;
  // While this is set, coasting by lack of input (18), the forward shift reset (19) and the crash
  // test (22) are held off.
  const bool stunt = linkToStunt->stuntIsOn;
  // The four axes are read once and bounded to -1..1 here; the stages below rely on that range.
  const float V = readAxis(hub.Vertical, "Vertical", warnedV_);
  const float H = readAxis(hub.Horizontal, "Horizontal", warnedH_);
  const float VMS = readAxis(hub.VerticalMassShift, "VerticalMassShift", warnedVms_);
  const float HMS = readAxis(hub.HorizontalMassShift, "HorizontalMassShift", warnedHms_);
  // Only pushes made during this step may reach the body at its end.
  pushPending_ = false;

  // Torques hold between steps: each step starts from none and sets what it asks for.
  zeroTorques();

  // 1. Wheel visuals.
  ApplyLocalPositionToVisuals(front);
  ApplyLocalPositionToVisuals(rear);

  // 2. Swing arm pitch follows the rear wheel.
  if (rearPend) {
    // Local wheel height to degrees of pitch: a height of 0.05 gives 5 - 8 = -3.
    glm::vec3 e = rearPendulumn->localEulerAngles();
    rearPendulumn->setLocalEulerAngles(
        glm::vec3(meshRearWheel->transform()->localPosition().y * 100.0f - 8.0f, e.y, e.z));
  }

  // 3. Lower fork follows the front wheel; the wheel sits back with the fork's travel.
  Transform& fork = *suspensionFront_down;
  Transform& frontMesh = *meshFrontWheel->transform();
  // The fork goes first because the wheel's setback is computed from its new height: at -0.4 the
  // wheel does not move, at -0.3 it moves 0.02 back. The setback does not pile up, as stage 1
  // places the wheel afresh in each step.
  setLocalY(fork, frontMesh.localPosition().y - 0.15f);
  setLocalZ(frontMesh, frontMesh.localPosition().z - (fork.localPosition().y + 0.4f) / 5.0f);

  // 4. Tyres back to black; the stages below tint what they drive or brake.
  tint(frontTint_, kTintIdle);
  tint(rearTint_, kTintIdle);

  // The bicycle's orientation (0..360 degrees): nothing turns the body
  // during the step until a restart.
  glm::vec3 angles = transform()->localEulerAngles();

  // 5. Air resistance.
  const float v = glm::length(rb.velocity());
  // After a crash this leaves the drag values from stage 22 alone. Here v is in m/s: at 10 m/s
  // with airRes 21 the drag is 1.0 and the angular drag 7.5.
  if (!crashed) {
    if (dragOverride_) {
      rb.drag = overrideDrag_;
      rb.angularDrag = overrideAngularDrag_;
    } else {
      rb.drag = v / 210.0f * airRes;
      rb.angularDrag = 7.0f + v / 20.0f;
    }
  }

  // 6. Speed.
  bikeSpeed = roundSpeed(v);

  // 7. Front force point rises with speed.
  front.forceAppPointDistance = std::max(frontWheelAPD - bikeSpeed / 1000.0f, 0.001f);

  // 8. Pedalling.
  if (!crashed && V > 0.0f && !isReverseOn) {
    front.brakeTorque = 0.0f;
    // Proportional to the input; above 0.9 stage 10 replaces it.
    rear.motorTorque = LegsPower * V;
    tint(rearTint_, kTintDriven);
    // tmpMassShift still holds the shift of an earlier step, because stage 16 reads the present
    // one further down.
    marker.setLocalPosition(glm::vec3(marker.localPosition().x, normalCoM, tmpMassShift));
    push();
  }

  // 9. Reverse drive: backward torque, with a resistance against the motion
  // (its sign follows the direction the bicycle rolls).
  if (!crashed && V > 0.0f && isReverseOn) {
    // isReverseOn was decided in the previous step, since stage 13 comes later. bikeSpeed has no
    // sign, so the direction is taken from the velocity along the bicycle.
    const float forwardSpeed = glm::dot(rb.velocity(), transform()->forward());
    const float signedSpeed = forwardSpeed < 0.0f ? -bikeSpeed : bikeSpeed;
    // With LegsPower 200 and V 1, rolling forward at 10 km/h gives -500 - 100 = -600. Rolling back
    // at 2 km/h gives +100 - 100 = 0, so the torque itself limits the backward speed.
    rear.motorTorque = -50.0f * signedSpeed - 0.5f * V * LegsPower;
    tint(rearTint_, kTintDriven);
    marker.setLocalPosition(glm::vec3(marker.localPosition().x, normalCoM, tmpMassShift));
    push();
  }

  // 10. Full power.
  if (!crashed && V > kFullPowerThreshold && !isReverseOn) {
    front.brakeTorque = 0.0f;
    rear.motorTorque = 1.2f * LegsPower;
    tint(rearTint_, kTintDriven);
    // Replaces the speed-based angular drag of stage 5 for this step, unless an override is in
    // force.
    rb.angularDrag = dragOverride_ ? overrideAngularDrag_ : 20.0f;
    // Places the weight by wheelbase: at 1.4 m, z is 1.0 - 1.38 = -0.38 plus the rider's shift,
    // and y below is 0.5 - 0.995 = -0.495 minus the lowering.
    setLocalZ(marker, tmpMassShift + baseDistance / 1.4f - 1.38f);
    const float roll = angles.z;
    // Roll runs 0..360, so 6 and 354 degrees both mean a lean of 6 and give 0.2. From 15 degrees
    // to either side the value is capped at 0.5; between 70 and 290 it stays 0.
    float lean = 0.0f;
    if (roll < 70.0f) lean = std::min(roll / 30.0f, 0.5f);
    if (roll > 290.0f) lean = std::min((360.0f - roll) / 30.0f, 0.5f);
    float lowering = bikeSpeed / 300.0f;
    // lean is not added to the result, it only helps to reach the limit. At 30 km/h the lowering
    // is 0.1: with 0.2 of lean it stays 0.1, with 0.5 the sum passes the limit and the lowering
    // becomes 0.5.
    if (lowering + lean > 0.5f) lowering = 0.5f;
    setLocalY(marker, baseDistance / 2.8f - 0.995f - lowering);
    push();
    rear.suspensionSpring.spring = kFullPowerRearSpring;
  } else {
    // Undoes the stiff full-power spring in every step that is not at full power.
    RearSuspensionRestoration();
  }

  // 11. Front brake.
  if (!crashed && V < 0.0f && !isFrontWheelInAir) {
    // V is negative here, so the torque comes out positive.
    front.brakeTorque = -V * frontBrakePower;
    rear.motorTorque = 0.0f;
    if (bikeSpeed > 1.0f) {
      glm::vec3 p = marker.localPosition();
      // Braking while rolling moves the weight up and forward a little more in each step. A
      // frontBrakePower of 3000 N·m adds 0.015 to the height per step, and the rear brake takes
      // 0.0025 off that.
      p.y += frontBrakePower / 200000.0f + tmpMassShift / 50.0f - (hub.rearBrakeOn ? 0.0025f : 0.0f);
      p.z += 0.0025f;
      // Below walking pace the weight goes back to its normal height, but only when roll is within
      // 45 degrees and pitch within 5 degrees of level. Both tests come in pairs because angles
      // wrap at 360.
      marker.setLocalPosition(p);
    } else if ((angles.z < 45.0f || angles.z > 315.0f) && (angles.x < 5.0f || angles.x > 355.0f)) {
      setLocalY(marker, normalCoM);
    }
    glm::vec3 p = marker.localPosition();
    // Stops the creep above: height ends at -0.2 and the forward shift at mass / 500 + 0.2, which
    // is 0.4 for a mass of 100.
    if (p.y >= -0.2f) p.y = -0.2f;
    const float zLimit = rb.mass / 500.0f + 0.2f;
    if (p.z >= zLimit) p.z = zLimit;
    marker.setLocalPosition(p);
    push();
    tint(frontTint_, kTintBraked);
    // Tells FrontSuspensionRestoration that the brake was on, so that the spring rebuilds from 0
    // after release.
    forgeBlocked = true;
  } else {
    FrontSuspensionRestoration(0);
  }

  // 12. Rear brake and slide.
  if (!crashed && hub.rearBrakeOn) {
    rear.brakeTorque = 0.5f * frontBrakePower;
    // Pitch strictly between 180 and 350 means more than 10 degrees to the negative side; the
    // weight then returns to the rider's shift before the step forward below.
    if (angles.x > 180.0f && angles.x < 350.0f) setLocalZ(marker, tmpMassShift);
    // Overrides the speed-dependent value of stage 7 while the rear brake is held.
    front.forceAppPointDistance = 0.25f;
    // The slide builds up step by step, more slowly and to a lower limit at speed. At standstill
    // it grows by 0.025 up to 0.9; at 60 km/h by 0.019 up to 0.7, which leaves the rear tyre a
    // stiffness of 0.2.
    stiffPowerGain = std::min(stiffPowerGain + 0.025f - bikeSpeed / 10000.0f, 0.9f - bikeSpeed / 300.0f);
    setLocalZ(marker, std::min(marker.localPosition().z + 0.05f, 0.5f));
    rear.sidewaysFriction.stiffness = 0.9f - stiffPowerGain;
    tint(rearTint_, kTintBraked);
  } else {
    rear.brakeTorque = 0.0f;
    // Grip returns at 0.05 per step, so a gain of 0.7 takes about 14 steps to fade. The front tyre
    // gets the same value during recovery, though braking lowers only the rear one.
    stiffPowerGain = std::max(stiffPowerGain - 0.05f, 0.0f);
    rear.sidewaysFriction.stiffness = 1.0f - stiffPowerGain;
    front.sidewaysFriction.stiffness = 1.0f - stiffPowerGain;
  }

  // 13. Reverse while the request is held, at walking speed.
  isReverseOn = !crashed && hub.reverse && bikeSpeed <= kReverseTopSpeed;

  // 14. Steering limit.
  tempMaxWheelAngle = wheelbarRestrictCurve.evaluate(bikeSpeed);

  // 15. Steering.
  if (!crashed && H != 0.0f) {
    // At standstill the default curve allows 20 degrees, so H of -0.5 steers 10 degrees to the
    // negative side.
    front.steerAngle = tempMaxWheelAngle * H;
    steeringWheel->setRotation(front.transform()->rotation() * Euler::angleAxis(front.steerAngle, kVecUp));
  } else {
    front.steerAngle = 0.0f;
  }

  // 16. Forward weight shift.
  if (VMS != 0.0f) {
    // Full input shifts the weight by 0.08. The value is kept, because the pedalling and coasting
    // stages of later steps place the marker with it.
    tmpMassShift = VMS / 12.5f;
    setLocalZ(marker, tmpMassShift);
    push();
  }

  // 17. Sideways weight shift.
  if (HMS != 0.0f) {
    // Full input is 0.025 sideways.
    setLocalX(marker, HMS / 40.0f);
    push();
  }

  // 18. Coasting.
  if ((!crashed && V == 0.0f && !hub.rearBrakeOn && !stunt) || (V < 0.0f && isFrontWheelInAir)) {
    // Applies without pedal, brake or stunt, and also when the front brake is asked for with the
    // front wheel off the ground. It runs after the drive and brake stages so that zeroTorques has
    // the last word on them.
    marker.setLocalPosition(glm::vec3(marker.localPosition().x, normalCoM, tmpMassShift));
    zeroTorques();
    push();
  }

  // 19. Forward shift reset.
  if (VMS == 0.0f && V >= 0.0f && V <= kFullPowerThreshold && !hub.rearBrakeOn && !stunt) {
    setLocalZ(marker, 0.0f);
    // Cleared along with the marker, or the next pedalling or coasting step would bring the old
    // shift back.
    tmpMassShift = 0.0f;
  }

  // 20. Sideways shift reset.
  if (HMS == 0.0f && V <= 0.0f && !hub.rearBrakeOn) setLocalX(marker, 0.0f);

  // 21. Restart: once per press (the hub's flag stays up while it is held).
  if (hub.restartBike && !restartHeld_) {
    // fullRestartBike alone starts nothing here; it is read only when restartBike goes up, and
    // selects the start pose over the present place.
    restart(rb, hub.fullRestartBike);
    // The crash test below must judge the new pose; with the old angles it would crash the bicycle
    // again at once.
    angles = transform()->localEulerAngles();
  }
  // Updated in every step, so that letting go of the button arms the next restart.
  restartHeld_ = hub.restartBike;

  // 22. Crash test.
  if (!stunt) {
    // Both windows are closed intervals on 0..360. A roll window of 70..290, for instance, means
    // leaning 70 degrees or more to either side: 300 is a lean of only 60 and passes.
    const bool rolled = crashAngle01 <= angles.z && angles.z <= crashAngle02;
    const bool pitched = crashAngle03 <= angles.x && angles.x <= crashAngle04;
    if (rolled || pitched) {
      // Low drag lets the fallen bicycle tumble. Stage 5 skips crashed bicycles, so the values
      // last until a restart clears the flag.
      rb.drag = 0.1f;
      rb.angularDrag = 0.01f;
      crashed = true;
      marker.setLocalPosition(glm::vec3(0.0f, CoMWhenCrahsed, 0.0f));
      push();
    }
  }

  // 23.
  if (crashed) rear.motorTorque = 0.0f;

  if (pushPending_) rb.setCenterOfMass(pushed_);
}

// The quoted names are independent of the C++ members: clearDragOverride is registered as
// ClearDragOverride. Renaming a member therefore does not rename its entry.
void bicycle_code::describe(Reflect<bicycle_code>& r) {
  r.field("coll_frontWheel", &bicycle_code::coll_frontWheel);
  r.field("coll_rearWheel", &bicycle_code::coll_rearWheel);
  r.field("meshFrontWheel", &bicycle_code::meshFrontWheel);
  r.field("meshRearWheel", &bicycle_code::meshRearWheel);
  r.field("crashed", &bicycle_code::crashed);
  r.field("crashAngle01", &bicycle_code::crashAngle01);
  r.field("crashAngle02", &bicycle_code::crashAngle02);
  r.field("crashAngle03", &bicycle_code::crashAngle03);
  r.field("crashAngle04", &bicycle_code::crashAngle04);
  r.field("CoM", &bicycle_code::CoM);
  r.field("normalCoM", &bicycle_code::normalCoM);
  r.field("CoMWhenCrahsed", &bicycle_code::CoMWhenCrahsed);
  r.field("rearPendulumn", &bicycle_code::rearPendulumn);
  r.field("steeringWheel", &bicycle_code::steeringWheel);
  r.field("suspensionFront_down", &bicycle_code::suspensionFront_down);
  r.field("wheelbarRestrictCurve", &bicycle_code::wheelbarRestrictCurve);
  r.field("frontBrakePower", &bicycle_code::frontBrakePower);
  r.field("LegsPower", &bicycle_code::LegsPower);
  r.field("airRes", &bicycle_code::airRes);
  r.field("bikeSpeed", &bicycle_code::bikeSpeed);
  r.field("isReverseOn", &bicycle_code::isReverseOn);
  r.field("fullRestartPosition", &bicycle_code::fullRestartPosition);
  r.field("fullRestartRotation", &bicycle_code::fullRestartRotation);
  r.method("RearSuspensionRestoration", &bicycle_code::RearSuspensionRestoration);
  r.method("FrontSuspensionRestoration", &bicycle_code::FrontSuspensionRestoration);
  r.method("ClearDragOverride", &bicycle_code::clearDragOverride);
}

}  // namespace fw
