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

constexpr int kFrontSpringRecovery = 500;  // N/m per step after front braking
constexpr float kRestartLift = 0.1f;       // m

// The physics step's numbers, by stage. Per-step amounts assume the fixed
// step of 0.02 s. Each keeps the type and value it has always had: the
// step's arithmetic is bit-for-bit the ride the levels were tuned on.

// Swing arm and fork: the visual suspension follows the placed wheels.
constexpr float kSwingArmDegreesPerMetre = 100.0f;  // degrees of arm pitch per m of rear wheel local y
constexpr float kSwingArmLevelPitch = 8.0f;         // degrees taken off: the arm lies level with the wheel 0.08 m up
constexpr float kForkBelowWheel = 0.15f;            // m: the lower fork legs hang this far below the front hub
constexpr float kForkTravelOrigin = 0.4f;           // m: fork travel is counted from local y −0.4
constexpr float kForkRakeDivisor = 5.0f;            // the wheel sits back 1 m per 5 m of fork travel (the fork's rake)

// Air resistance: more drag the faster the bicycle goes.
constexpr float kDragSpeedDivisor = 210.0f;        // m/s per 1/s of linear drag (× airRes): drag grows with speed
constexpr float kAngularDragAtRest = 7.0f;         // 1/s: damps the pendulum sway at a standstill
constexpr float kAngularDragSpeedDivisor = 20.0f;  // m/s per extra 1/s of angular drag: steadier at speed

// Front force point: the front tyre's force acts closer to the ground at speed.
constexpr float kForcePointSpeedDivisor = 1000.0f;  // km/h per m: 1 mm lower per km/h, less pitching at speed
constexpr float kForcePointLowest = 0.001f;         // m: never at or below the tyre's contact

// Reverse drive: a slow push backwards against the rolling.
constexpr float kReverseResistance = 50.0f;  // N·m per km/h against the direction the bicycle rolls
constexpr float kReverseShare = 0.5f;        // share of LegsPower that pushes backwards
constexpr float kReverseTopSpeed = 10.0f;    // km/h: reverse is honoured only at walking speed

// Full power: standing on the pedals, the weight low and back toward the rear wheel.
constexpr float kFullPowerThreshold = 0.9f;    // V above this: full pedalling (a keyboard gives 0.8993)
constexpr float kFullPowerShare = 1.2f;        // × LegsPower: standing on the pedals gives a fifth more
constexpr float kFullPowerAngularDrag = 9.0f;  // 1/s: steadier while sprinting, yet it turns nearly as tight as riding
constexpr float kFullPowerRearSpring = 200000.0f;  // N/m: the rear locks out, no bobbing under the strokes
constexpr float kSprintShiftBack = 0.07f;          // wheelbases behind the middle of the axles: traction on the rear
constexpr float kSprintAxleMargin = 0.25f;         // wheelbases: the shifted weight stays this far inside the axles
constexpr float kSprintHeightWheelbases = 2.8f;    // wheelbase divisor of the sprint's weight height (m per m)
constexpr float kSprintHeightDrop = 0.995f;        // m: with it, the weight hangs lower than when riding
constexpr float kLeanRollRight = 70.0f;            // degrees: a roll below this is a lean to one side
constexpr float kLeanRollLeft = 290.0f;            // degrees: a roll above this is a lean to the other side
constexpr float kFullTurn = 360.0f;                // degrees
constexpr float kLeanRollPerUnit = 30.0f;          // degrees of roll per unit of lean factor
constexpr float kLeanCap = 0.5f;                   // the lean factor counts up to this
constexpr float kSprintLoweringSpeedDivisor = 300.0f;  // km/h per m: the weight drops lower the faster
constexpr float kSprintLoweringCap = 0.5f;             // m: lowering + lean past this pins the lowering here

// Front brake: the weight lifts and moves forward while the front wheel bites.
constexpr float kBrakeLiftMinSpeed = 1.0f;            // km/h: below it a braked bicycle is standing
constexpr float kBrakeLiftTorqueDivisor = 200000.0f;  // N·m of brake torque per m of lift per step
constexpr float kBrakeLiftShiftDivisor = 50.0f;       // a forward weight shift lifts 1/50 of itself more per step
constexpr float kRearBrakeLiftCut = 0.0025f;          // m per step less lift while the rear brake holds too
constexpr float kBrakeForwardStep = 0.0025f;          // m per step the weight moves forward
constexpr float kUprightRollRight = 45.0f;            // degrees: roll below this is upright enough
constexpr float kUprightRollLeft = 315.0f;            // degrees: roll above this is upright enough
constexpr float kLevelPitchDown = 5.0f;               // degrees: pitch below this is level enough
constexpr float kLevelPitchUp = 355.0f;               // degrees: pitch above this is level enough
constexpr float kBrakeLiftTop = -0.2f;                // m of marker local y: the highest the braking lifts the weight
constexpr float kBrakeForwardKgPerMetre = 500.0f;     // kg per m: a heavier bicycle lets the weight go further forward
constexpr float kBrakeForwardBase = 0.2f;             // m: plus mass / 500, the farthest forward the braking moves it
constexpr int kFrontSpringAfterBraking = 0;           // N/m: the fork drops fully once braking ends

// Rear brake: the braked rear tyre slides sideways, less so at speed.
constexpr float kRearBrakeShare = 0.5f;               // × frontBrakePower: the rear brake is the weaker one
constexpr float kNoseUpFrom = 180.0f;                 // degrees of pitch: from here ...
constexpr float kNoseUpTo = 350.0f;                   // ... to here the nose is up by more than 10 degrees
constexpr float kRearBrakeForcePoint = 0.25f;         // m: the front force point while the rear brake holds
constexpr float kSlideGrowth = 0.025f;                // slide gained per step under the rear brake
constexpr float kSlideGrowthSpeedDivisor = 10000.0f;  // km/h per unit of slide growth lost: less slide at speed
constexpr float kBrakedRearGrip = 0.9f;               // braked rear sideways stiffness, less the slide (kept under it)
constexpr float kSlideCapSpeedDivisor = 300.0f;       // km/h per unit the slide's cap stays under the grip
constexpr float kRearBrakeShiftStep = 0.05f;          // m per step the weight moves forward under the rear brake
constexpr float kRearBrakeShiftMax = 0.5f;            // m: at most this far forward
constexpr float kSlideRecovery = 0.05f;               // slide lost per step after the rear brake is released
constexpr float kFullGrip = 1.0f;                     // sideways stiffness multiplier without any slide

// Weight shifts: the rider leans forward, back and to the sides.
constexpr float kForwardShiftDivisor = 12.5f;   // full stick moves the weight 0.08 m forward or back
constexpr float kSidewaysShiftDivisor = 40.0f;  // full stick moves the weight 0.025 m to the side

// Crash: the fallen bicycle tumbles freely.
constexpr float kCrashDrag = 0.1f;          // 1/s
constexpr float kCrashAngularDrag = 0.01f;  // 1/s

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
  LegsPower *= 20.0f;
  // Spring constants as whole numbers.
  auto springInt = [&](float spring, const char* which) -> std::int32_t {
    constexpr float kMax = static_cast<float>(std::numeric_limits<std::int32_t>::max() / 2);
    if (!finite(spring) || spring < 0.0f || spring > kMax) {
      Log::error("CONFIG", str(describePath(), ": ", which, " spring ", spring, " outside 0..", kMax, "; clamped"));
      spring = finite(spring) ? std::clamp(spring, 0.0f, kMax) : 0.0f;
    }
    return static_cast<std::int32_t>(spring);
  };
  normalRearSuspSpring = springInt(rear.suspensionSpring.spring, "rear");
  normalFrontSuspSpring = springInt(front.suspensionSpring.spring, "front");
  // Wheelbase and where the axles sit along the bicycle (local z, m).
  frontAxleZ_ = front.transform()->localPosition().z;
  rearAxleZ_ = rear.transform()->localPosition().z;
  axleMiddle_ = 0.5f * (frontAxleZ_ + rearAxleZ_);
  baseDistance = frontAxleZ_ - rearAxleZ_;
  // The authored springs hold the wheels at their rest height; the step's
  // spring changes then show as the fork or the rear sinking or rising.
  front.holdRestHeight();
  rear.holdRestHeight();
  // The rear wheel drawn a quarter of its travel lower (a hard-tail keeps it there).
  Transform& rearMesh = *meshRearWheel->transform();
  setLocalY(rearMesh, rearMesh.localPosition().y - rear.suspensionDistance / 4.0f);
  // The rear wheel collider 5 % closer to the bicycle's origin.
  Transform& rearT = *rear.transform();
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

// One physics step's partners and what it reads from the hub and the pedals,
// taken once at its start; `angles` and `v` once the visuals are placed.
struct bicycle_code::Step {
  Rigidbody& rb;
  controlHub& hub;
  WheelCollider& front;
  WheelCollider& rear;
  Transform& marker;       // the centre-of-mass marker `CoM`
  bool stunt;              // a stunt runs that must not count as a crash
  float V, H, VMS, HMS;    // hub axes, −1..1
  glm::vec3 angles{0.0f};  // the bicycle's local Euler angles, degrees 0..360
  float v = 0.0f;          // body speed, m/s
};

void bicycle_code::fixedUpdate() {
  if (!ready_) return;
  Rigidbody* found = body();
  if (found == nullptr) return;
  controlHub& hub = *outsideControls;
  Step s{*found,
         hub,
         *coll_frontWheel,
         *coll_rearWheel,
         *CoM,
         linkToStunt->stuntIsOn,
         readAxis(hub.Vertical, "Vertical", warnedV_),
         readAxis(hub.Horizontal, "Horizontal", warnedH_),
         readAxis(hub.VerticalMassShift, "VerticalMassShift", warnedVms_),
         readAxis(hub.HorizontalMassShift, "HorizontalMassShift", warnedHms_)};
  pushPending_ = false;

  // Torques hold between steps: each step starts from none and sets what it asks for.
  zeroTorques();

  placeWheels(s);
  followSuspension();
  clearTyreTints();
  // The bicycle's orientation: nothing turns the body during the step until a restart.
  s.angles = transform()->localEulerAngles();
  s.v = glm::length(s.rb.velocity());
  applyAirResistance(s);
  measureSpeed(s);
  moveFrontForcePoint(s);
  pedal(s);
  driveInReverse(s);
  pedalAtFullPower(s);
  brakeFront(s);
  brakeRear(s);
  takeReverseRequest(s);
  steer(s);
  shiftWeight(s);
  coast(s);
  centreWeightShift(s);
  restartOnRequest(s);
  testForCrash(s);
  cutDriveWhenCrashed(s);

  if (pushPending_) s.rb.setCenterOfMass(pushed_);
}

void bicycle_code::placeWheels(const Step& s) {
  // The visual wheels on the ground (or hanging), spun by their colliders.
  ApplyLocalPositionToVisuals(s.front);
  ApplyLocalPositionToVisuals(s.rear);
}

void bicycle_code::followSuspension() {
  // The swing arm's pitch follows the rear wheel.
  if (rearPend) {
    glm::vec3 e = rearPendulumn->localEulerAngles();
    rearPendulumn->setLocalEulerAngles(glm::vec3(
        meshRearWheel->transform()->localPosition().y * kSwingArmDegreesPerMetre - kSwingArmLevelPitch, e.y, e.z));
  }
  // The lower fork follows the front wheel; the wheel sits back with the fork's travel.
  Transform& fork = *suspensionFront_down;
  Transform& frontMesh = *meshFrontWheel->transform();
  setLocalY(fork, frontMesh.localPosition().y - kForkBelowWheel);
  setLocalZ(frontMesh, frontMesh.localPosition().z - (fork.localPosition().y + kForkTravelOrigin) / kForkRakeDivisor);
}

void bicycle_code::clearTyreTints() {
  // Tyres back to black; the stages below tint what they drive or brake.
  tint(frontTint_, kTintIdle);
  tint(rearTint_, kTintIdle);
}

void bicycle_code::applyAirResistance(const Step& s) {
  // A crashed bicycle keeps the crash's drag; a brake zone holds its own.
  if (crashed) return;
  if (dragOverride_) {
    s.rb.drag = overrideDrag_;
    s.rb.angularDrag = overrideAngularDrag_;
  } else {
    s.rb.drag = s.v / kDragSpeedDivisor * airRes;
    s.rb.angularDrag = kAngularDragAtRest + s.v / kAngularDragSpeedDivisor;
  }
}

// km/h with one decimal, as the rider sees it and every speed rule below reads it.
void bicycle_code::measureSpeed(const Step& s) { bikeSpeed = roundSpeed(s.v); }

void bicycle_code::moveFrontForcePoint(const Step& s) {
  // From the authored point, 1 mm lower per km/h.
  s.front.forceAppPointDistance = std::max(frontWheelAPD - bikeSpeed / kForcePointSpeedDivisor, kForcePointLowest);
}

void bicycle_code::pedal(const Step& s) {
  // Pedalling forward (reverse as the previous step left it): drive the
  // rear wheel, the weight at riding height.
  if (!crashed && s.V > 0.0f && !isReverseOn) {
    s.front.brakeTorque = 0.0f;
    s.rear.motorTorque = LegsPower * s.V;
    tint(rearTint_, kTintDriven);
    s.marker.setLocalPosition(glm::vec3(s.marker.localPosition().x, normalCoM, tmpMassShift));
    push();
  }
}

void bicycle_code::driveInReverse(const Step& s) {
  // Backward torque, with a resistance against the motion (its sign follows
  // the direction the bicycle rolls).
  if (!crashed && s.V > 0.0f && isReverseOn) {
    const float forwardSpeed = glm::dot(s.rb.velocity(), transform()->forward());
    const float signedSpeed = forwardSpeed < 0.0f ? -bikeSpeed : bikeSpeed;
    s.rear.motorTorque = -kReverseResistance * signedSpeed - kReverseShare * s.V * LegsPower;
    tint(rearTint_, kTintDriven);
    s.marker.setLocalPosition(glm::vec3(s.marker.localPosition().x, normalCoM, tmpMassShift));
    push();
  }
}

void bicycle_code::pedalAtFullPower(const Step& s) {
  // Standing on the pedals: more torque, the weight back and low, the rear
  // spring locked; otherwise the rear spring as authored.
  if (!crashed && s.V > kFullPowerThreshold && !isReverseOn) {
    s.front.brakeTorque = 0.0f;
    s.rear.motorTorque = kFullPowerShare * LegsPower;
    tint(rearTint_, kTintDriven);
    s.rb.angularDrag = dragOverride_ ? overrideAngularDrag_ : kFullPowerAngularDrag;
    // Back by a share of this bicycle's own wheelbase from the middle of its
    // axles, never past the inner quarters: the front keeps enough load to
    // steer and brake.
    const float back = axleMiddle_ - kSprintShiftBack * baseDistance;
    const float margin = kSprintAxleMargin * std::fabs(baseDistance);
    const float lowest = std::min(rearAxleZ_, frontAxleZ_) + margin;
    const float highest = std::max(rearAxleZ_, frontAxleZ_) - margin;
    setLocalZ(s.marker, std::clamp(tmpMassShift + back, std::min(lowest, highest), std::max(lowest, highest)));
    // Leaning into a turn caps how far the weight drops (the lean itself is not added).
    const float roll = s.angles.z;
    float lean = 0.0f;
    if (roll < kLeanRollRight) lean = std::min(roll / kLeanRollPerUnit, kLeanCap);
    if (roll > kLeanRollLeft) lean = std::min((kFullTurn - roll) / kLeanRollPerUnit, kLeanCap);
    float lowering = bikeSpeed / kSprintLoweringSpeedDivisor;
    if (lowering + lean > kSprintLoweringCap) lowering = kSprintLoweringCap;
    setLocalY(s.marker, baseDistance / kSprintHeightWheelbases - kSprintHeightDrop - lowering);
    push();
    s.rear.suspensionSpring.spring = kFullPowerRearSpring;
  } else {
    RearSuspensionRestoration();
  }
}

void bicycle_code::brakeFront(const Step& s) {
  // The front brake bites only with the wheel on the ground; the weight
  // lifts and moves forward while rolling, settles when standing upright.
  // Otherwise the fork recovers from the last braking.
  if (!crashed && s.V < 0.0f && !isFrontWheelInAir) {
    s.front.brakeTorque = -s.V * frontBrakePower;
    s.rear.motorTorque = 0.0f;
    if (bikeSpeed > kBrakeLiftMinSpeed) {
      glm::vec3 p = s.marker.localPosition();
      p.y += frontBrakePower / kBrakeLiftTorqueDivisor + tmpMassShift / kBrakeLiftShiftDivisor -
             (s.hub.rearBrakeOn ? kRearBrakeLiftCut : 0.0f);
      p.z += kBrakeForwardStep;
      s.marker.setLocalPosition(p);
    } else if ((s.angles.z < kUprightRollRight || s.angles.z > kUprightRollLeft) &&
               (s.angles.x < kLevelPitchDown || s.angles.x > kLevelPitchUp)) {
      setLocalY(s.marker, normalCoM);
    }
    glm::vec3 p = s.marker.localPosition();
    if (p.y >= kBrakeLiftTop) p.y = kBrakeLiftTop;
    // As far forward as the bicycle's weight allows, but inside the axles:
    // past the front contact a braked bicycle would tip over its front wheel.
    const float zLimit = std::min(s.rb.mass / kBrakeForwardKgPerMetre + kBrakeForwardBase,
                                  std::max(rearAxleZ_, frontAxleZ_) - kSprintAxleMargin * std::fabs(baseDistance));
    if (p.z >= zLimit) p.z = zLimit;
    s.marker.setLocalPosition(p);
    push();
    tint(frontTint_, kTintBraked);
    forgeBlocked = true;
  } else {
    FrontSuspensionRestoration(kFrontSpringAfterBraking);
  }
}

void bicycle_code::brakeRear(const Step& s) {
  // The rear brake: the rear tyre slides more the longer it holds (less at
  // speed) and the weight moves forward (not pushed here); released, the
  // grip of both tyres comes back.
  if (!crashed && s.hub.rearBrakeOn) {
    s.rear.brakeTorque = kRearBrakeShare * frontBrakePower;
    if (s.angles.x > kNoseUpFrom && s.angles.x < kNoseUpTo) setLocalZ(s.marker, tmpMassShift);
    s.front.forceAppPointDistance = kRearBrakeForcePoint;
    stiffPowerGain = std::min(stiffPowerGain + kSlideGrowth - bikeSpeed / kSlideGrowthSpeedDivisor,
                              kBrakedRearGrip - bikeSpeed / kSlideCapSpeedDivisor);
    setLocalZ(s.marker, std::min(s.marker.localPosition().z + kRearBrakeShiftStep, kRearBrakeShiftMax));
    s.rear.sidewaysFriction.stiffness = kBrakedRearGrip - stiffPowerGain;
    tint(rearTint_, kTintBraked);
  } else {
    s.rear.brakeTorque = 0.0f;
    stiffPowerGain = std::max(stiffPowerGain - kSlideRecovery, 0.0f);
    s.rear.sidewaysFriction.stiffness = kFullGrip - stiffPowerGain;
    s.front.sidewaysFriction.stiffness = kFullGrip - stiffPowerGain;
  }
}

void bicycle_code::takeReverseRequest(const Step& s) {
  // Reverse while the request is held, at walking speed; the drive stages
  // of the next step read it.
  isReverseOn = !crashed && s.hub.reverse && bikeSpeed <= kReverseTopSpeed;
}

void bicycle_code::steer(const Step& s) {
  // The steer angle is limited by speed; the handlebar turns with the front
  // collider. Without steering (or crashed) the wheel points straight.
  tempMaxWheelAngle = wheelbarRestrictCurve.evaluate(bikeSpeed);
  if (!crashed && s.H != 0.0f) {
    s.front.steerAngle = tempMaxWheelAngle * s.H;
    steeringWheel->setRotation(s.front.transform()->rotation() * Euler::angleAxis(s.front.steerAngle, kVecUp));
  } else {
    s.front.steerAngle = 0.0f;
  }
}

void bicycle_code::shiftWeight(const Step& s) {
  // The rider's weight, forward and back then to the sides (also when crashed).
  if (s.VMS != 0.0f) {
    tmpMassShift = s.VMS / kForwardShiftDivisor;
    setLocalZ(s.marker, tmpMassShift);
    push();
  }
  if (s.HMS != 0.0f) {
    setLocalX(s.marker, s.HMS / kSidewaysShiftDivisor);
    push();
  }
}

void bicycle_code::coast(const Step& s) {
  // Coasting (or braking with the front wheel in the air): no torque at all,
  // the weight at riding height.
  if ((!crashed && s.V == 0.0f && !s.hub.rearBrakeOn && !s.stunt) || (s.V < 0.0f && isFrontWheelInAir)) {
    s.marker.setLocalPosition(glm::vec3(s.marker.localPosition().x, normalCoM, tmpMassShift));
    zeroTorques();
    push();
  }
}

void bicycle_code::centreWeightShift(const Step& s) {
  // Without a weight shift the marker comes back to the middle (not pushed):
  // forward when riding gently, sideways when not pedalling.
  if (s.VMS == 0.0f && s.V >= 0.0f && s.V <= kFullPowerThreshold && !s.hub.rearBrakeOn && !s.stunt) {
    setLocalZ(s.marker, 0.0f);
    tmpMassShift = 0.0f;
  }
  if (s.HMS == 0.0f && s.V <= 0.0f && !s.hub.rearBrakeOn) setLocalX(s.marker, 0.0f);
}

void bicycle_code::restartOnRequest(Step& s) {
  // Once per press (the hub's flag stays up while it is held); the crash
  // test then reads the new orientation.
  if (s.hub.restartBike && !restartHeld_) {
    restart(s.rb, s.hub.fullRestartBike);
    s.angles = transform()->localEulerAngles();
  }
  restartHeld_ = s.hub.restartBike;
}

void bicycle_code::testForCrash(const Step& s) {
  // Rolled or pitched into a crash window, unless a stunt runs: the weight
  // goes up and the body tumbles freely.
  if (s.stunt) return;
  const bool rolled = crashAngle01 <= s.angles.z && s.angles.z <= crashAngle02;
  const bool pitched = crashAngle03 <= s.angles.x && s.angles.x <= crashAngle04;
  if (rolled || pitched) {
    s.rb.drag = kCrashDrag;
    s.rb.angularDrag = kCrashAngularDrag;
    crashed = true;
    s.marker.setLocalPosition(glm::vec3(0.0f, CoMWhenCrahsed, 0.0f));
    push();
  }
}

void bicycle_code::cutDriveWhenCrashed(const Step& s) {
  // Whatever set the flag (this step's test or a fail zone), a crashed bicycle is not driven.
  if (crashed) s.rear.motorTorque = 0.0f;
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
