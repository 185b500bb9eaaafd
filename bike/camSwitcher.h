#pragma once
// The chase camera of a ride. It sits on the rig object "CamSwitch" and
// drives the rig's back camera every frame (lateUpdate, after the physics
// step and the rigid bodies' interpolation): the camera trails `cameraTarget`
// by `dist` metres along a smoothed heading, follows its height with
// smoothing, looks down by `height` × 10 degrees, leans with a tenth of the
// bicycle's roll and widens its field of view while the rider pedals. The
// rig's around-view camera is kept switched off.
//
// Expected rig layout (scene data):
//   CamSwitch (camSwitcher)
//     BackCam (Camera, tag MainCamera)   <- backCamera; its FIRST child is the
//       Celebration (inactive)              win celebration the ride shows
//     AroundCam (Camera, inactive)       <- aroundCamera
//
// Heading and roll are read from the bicycle's own axes, not from its Euler
// angles (which fold at ±90° pitch: half way through a back flip the yaw
// reads 180° off, and the camera would swing round):
//   heading: the bicycle's forward axis projected on the ground, while its up
//     axis points above the horizon (up.y > kUprightMinimum). That is exact
//     for every upright pose, leaned or on a slope. Upside down (in a flip or
//     a roll) the pose cannot tell "upside down facing on" from "upright
//     facing back", so the last upright heading is held until the bicycle
//     comes round.
//   roll: the angle of the bicycle's right axis above the horizontal plane,
//     asin(right.y), −90..90°; continuous in every pose, 0 in a back flip.
//
// Per frame (dt the frame time, V the hub's Vertical):
//   1. back camera enabled and its object active; around camera disabled and
//      its object inactive; currentCamera = backCamera.
//   2. fov += V·20·dt, clamped to 50..85; below 60 it gains 10·dt, then above
//      60 it loses 10·dt (it settles at 60 without input).
//   3. with a target: heading = the camera's heading turned the shorter way
//      toward the target's by min(1, 3·dt) of the difference; camera y = its
//      y moved toward target y + height by min(1, 2·dt); camera position =
//      target − heading's forward × dist at that y; roll = the target's roll
//      / 10 (`currentTargetAngle`); rotation = Euler(height·10, heading, roll).
// Without a target the rig is idle (steps 1-2 only; no error, no log line).
// A missing back camera is logged once (tag "CAMERA") and the rig stays idle;
// without the hub the field of view reads V = 0.
//
// The camera's heading and height carry over from frame to frame through the
// camera's own transform, so a camera moved by other code (an orbit view that
// switched this component off) swings back smoothly when it is enabled again.
// `cameraTarget` may be replaced at any time; the next frame follows it.
#include "bike/controlHub.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace fw {

class camSwitcher : public Component {
 public:
  // scene: the chase camera and the around-view camera (kept off).
  Ref<Camera> backCamera;
  Ref<Camera> aroundCamera;
  // The bicycle to follow (its root transform); set by the ride flow.
  Ref<Transform> cameraTarget;
  // The camera being driven: always backCamera.
  Ref<Camera> currentCamera;
  // scene: metres behind the target, and metres above it (also the pitch:
  // height × 10 degrees down).
  float dist = 3.0f;
  float height = 1.0f;
  // Camera roll in degrees: a tenth of the target's roll.
  float currentTargetAngle = 0.0f;
  // The "gameScenario" object and its input hub, found at start.
  Ref<GameObject> ctrlHub;
  Ref<controlHub> outsideControls;

  static constexpr float kFovMin = 50.0f;          // degrees
  static constexpr float kFovMax = 85.0f;          // degrees
  static constexpr float kFovRest = 60.0f;         // degrees
  static constexpr float kFovPedalRate = 20.0f;    // degrees per second at V = ±1
  static constexpr float kFovReturnRate = 10.0f;   // degrees per second toward kFovRest
  static constexpr float kHeadingFollow = 3.0f;    // share of the heading gap closed per second
  static constexpr float kHeightFollow = 2.0f;     // share of the height gap closed per second
  static constexpr float kRollShare = 0.1f;        // camera roll per degree of target roll
  static constexpr float kPitchPerHeight = 10.0f;  // degrees of pitch per metre of `height`
  static constexpr float kMaxPitch = 89.0f;        // degrees; a steeper pitch is clamped (logged)
  static constexpr float kUprightMinimum = 0.05f;  // up.y at or below which the heading is held

  // Finds the hub, switches the cameras, freezes a rig rigid body's rotation
  // and reads the target's roll. Public: the ride flow calls it again after
  // pointing the rig at a new bicycle.
  void start() override;
  void lateUpdate() override;

  // One frame of the field-of-view rule (step 2 above).
  static float stepFieldOfView(float fov, float vertical, float dt);
  // Heading of a bicycle turned by `q`, degrees 0..360; false while it is
  // upside down (up.y <= kUprightMinimum), where the heading is held.
  static bool headingOf(const glm::quat& q, float& degrees);
  // Roll of `q`: its right axis above the horizontal, degrees −90..90.
  static float rollOf(const glm::quat& q);
  // Heading of a camera looking along `forward` (degrees 0..360).
  static float headingOfForward(const glm::vec3& forward, float fallback);

  static void describe(Reflect<camSwitcher>& r);

 private:
  bool checkCameras();
  void switchCameras();
  void follow(Transform& camera, const Transform& target, float dt);

  bool warnedNoCamera_ = false;
  bool warnedNoHub_ = false;
  bool warnedPitch_ = false;
  // Heading the target had when it was last upright (degrees).
  bool haveTargetHeading_ = false;
  float lastTargetHeading_ = 0.0f;
  HandleId lastTargetId_{};
};

}  // namespace fw
