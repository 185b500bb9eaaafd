/*
 * Keeps a rig's back camera trailing a bicycle. lateUpdate drives each frame: it re-applies the
 * camera switch, steps the field of view and, with a target set, lets follow place the camera.
 * Smoothing has no store of its own: the camera's transform and fieldOfView hold last frame's
 * result and are the next frame's input, so a bad value written there would persist. The static
 * helpers turn rotations into angles and touch no members.
 */
#include "bike/camSwitcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Euler.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace fw {

namespace {

constexpr const char* kTag = "CAMERA";

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

float camSwitcher::stepFieldOfView(float fov, float vertical, float dt) {
  fov += vertical * kFovPedalRate * dt;
  fov = std::clamp(fov, kFovMin, kFovMax);
  // Two separate tests, not an else: a step up that crosses 60 is taken back at once. With dt 0.02
  // and no input, 59.9 goes to 60.1 and back to 59.9, so the value rests within one step of 60.
  if (fov < kFovRest) fov += kFovReturnRate * dt;
  if (fov > kFovRest) fov -= kFovReturnRate * dt;
  return fov;
}

// Writes `degrees` only when it returns true. A forward axis along +z gives 0, along +x 90.
bool camSwitcher::headingOf(const glm::quat& q, float& degrees) {
  // Upright (up above the horizon) the forward axis has a horizontal part of
  // length cos(pitch) > 0, and its direction is the heading whatever the lean.
  const glm::vec3 up = q * kVecUp;
  // Written as a negated test so that a NaN also counts as not upright.
  if (!(up.y > kUprightMinimum)) return false;
  const glm::vec3 forward = q * kVecForward;
  if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return false;
  degrees = Euler::wrap360(glm::degrees(std::atan2(forward.x, forward.z)));
  return true;
}

float camSwitcher::rollOf(const glm::quat& q) {
  // Rounding can push right.y slightly past ±1, where asin would give NaN. A right.y of 0.5 reads
  // as 30 degrees.
  const glm::vec3 right = q * kVecRight;
  return glm::degrees(std::asin(std::clamp(right.y, -1.0f, 1.0f)));
}

float camSwitcher::headingOfForward(const glm::vec3& forward, float fallback) {
  if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return fallback;
  return Euler::wrap360(glm::degrees(std::atan2(forward.x, forward.z)));
}

bool camSwitcher::checkCameras() {
  if (backCamera) return true;
  if (!warnedNoCamera_) {
    warnedNoCamera_ = true;
    Log::warn(kTag, str(describePath(), ": backCamera is not set; the chase camera stays idle"));
  }
  return false;
}

// Needs backCamera set, so both callers run checkCameras first.
void camSwitcher::switchCameras() {
  Camera* back = backCamera.get();
  back->setEnabled(true);
  back->gameObject()->setActive(true);
  if (Camera* around = aroundCamera.get()) {
    around->setEnabled(false);
    // The around camera never sits on the rig's own object or above the back
    // camera in a sound rig; deactivating either would switch the chase off.
    GameObject* aroundObject = around->gameObject();
    if (aroundObject != gameObject() && !back->transform()->isChildOf(aroundObject->transform())) {
      aroundObject->setActive(false);
    }
  }
  currentCamera = backCamera;
}

void camSwitcher::start() {
  ctrlHub = GameObject::find("gameScenario");
  outsideControls = ctrlHub ? ctrlHub->getComponent<controlHub>() : nullptr;
  if (!outsideControls && !warnedNoHub_) {
    warnedNoHub_ = true;
    Log::warn(kTag, str(describePath(), ": no controlHub on \"gameScenario\"; the field of view ignores pedalling"));
  }
  if (checkCameras()) switchCameras();
  if (Rigidbody* body = getComponent<Rigidbody>()) body->constraints |= RigidbodyConstraints::kFreezeRotation;
  if (const Transform* target = cameraTarget.get()) currentTargetAngle = rollOf(target->rotation()) * kRollShare;
}

void camSwitcher::lateUpdate() {
  if (!checkCameras()) return;
  switchCameras();

  const float dt = Time::deltaTime();
  const float vertical = outsideControls ? outsideControls->Vertical : 0.0f;
  Camera& camera = *backCamera;
  // A non-finite input is read as 0, because a NaN would pass through the clamp and stay in the
  // field of view.
  camera.fieldOfView = stepFieldOfView(camera.fieldOfView, std::isfinite(vertical) ? vertical : 0.0f, dt);

  if (const Transform* target = cameraTarget.get()) follow(*camera.transform(), *target, dt);
}

void camSwitcher::follow(Transform& camera, const Transform& target, float dt) {
  // A heading held for the previous target must not steer the camera behind a new one that starts
  // upside down.
  if (target.handle() != lastTargetId_) {
    lastTargetId_ = target.handle();
    haveTargetHeading_ = false;
  }

  const float currentHeading = headingOfForward(camera.forward(), 0.0f);
  float wantedHeading = 0.0f;
  if (headingOf(target.rotation(), wantedHeading)) {
    haveTargetHeading_ = true;
    lastTargetHeading_ = wantedHeading;
  } else {
    // With no heading held yet, the camera's own is used, which makes the gap zero.
    wantedHeading = haveTargetHeading_ ? lastTargetHeading_ : currentHeading;
  }
  // wrap180 picks the shorter way: from 350 to 10 the gap is 20, and at dt 0.02 the camera turns
  // 1.2 to 351.2. The clamp stops a frame longer than a third of a second from overshooting.
  const float heading = currentHeading + Euler::wrap180(wantedHeading - currentHeading) * clamp01(kHeadingFollow * dt);

  const glm::vec3 targetPosition = target.position();
  const float wantedHeight = targetPosition.y + height;
  const float cameraHeight = glm::mix(camera.position().y, wantedHeight, clamp01(kHeightFollow * dt));

  glm::vec3 position = targetPosition - (Euler::angleAxis(heading, kVecUp) * kVecForward) * dist;
  position.y = cameraHeight;

  currentTargetAngle = rollOf(target.rotation()) * kRollShare;

  float pitch = height * kPitchPerHeight;
  // The negated comparison also catches NaN, which the clamp below would let through. A height of
  // 9 gives 90 and is cut to 89.
  if (!(std::fabs(pitch) <= kMaxPitch)) {
    if (!warnedPitch_) {
      warnedPitch_ = true;
      Log::warn(kTag, str(describePath(), ": height ", height, " would pitch the camera ", pitch,
                          " degrees; clamped to ", kMaxPitch));
    }
    pitch = std::isnan(pitch) ? 0.0f : std::clamp(pitch, -kMaxPitch, kMaxPitch);
  }
  // Skipping the write keeps the last good pose, which the next frame starts from.
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
  camera.setPositionAndRotation(position, Euler::toQuat({pitch, heading, currentTargetAngle}));
}

void camSwitcher::describe(Reflect<camSwitcher>& r) {
  r.field("backCamera", &camSwitcher::backCamera);
  r.field("aroundCamera", &camSwitcher::aroundCamera);
  r.field("cameraTarget", &camSwitcher::cameraTarget);
  r.field("currentCamera", &camSwitcher::currentCamera);
  r.field("dist", &camSwitcher::dist);
  r.field("height", &camSwitcher::height);
  r.field("currentTargetAngle", &camSwitcher::currentTargetAngle);
  r.field("ctrlHub", &camSwitcher::ctrlHub);
  r.field("outsideControls", &camSwitcher::outsideControls);
  r.method("start", &camSwitcher::start);
}

}  // namespace fw
