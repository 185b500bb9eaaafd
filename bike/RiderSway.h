#pragma once
// The rider's body proxy ("fakeCharPhysJoint"): an object below the bicycle
// whose local pitch and yaw the rider copies every frame, so the rider's body
// sways with what the bicycle does instead of sitting bolted to it.
//
// Once per physics step it runs a damped spring for each of two angles
// (degrees, relative to the bicycle):
//   pitch: the body lags behind the bicycle's change of forward speed, so it
//          tips back (negative, nose-up sense) when the bicycle speeds up and
//          forward when it brakes: target = −pitchPerAcceleration × a, a the
//          forward acceleration in m/s²;
//   yaw:   the body turns a little into a turn: target = yawPerTurnRate × ω,
//          ω the bicycle's yaw rate in rad/s about its own up axis;
// each target capped at ±maxPitch / ±maxYaw, the spring reaching it with the
// natural frequency `frequency` (Hz) and damping ratio `dampingRatio`. The
// result is written as this object's local rotation (roll stays 0).
//
// While the bicycle is in a stunt or tumbling the accelerations are large and
// meaningless for a body: the acceleration is capped at ±kMaxAcceleration and
// the yaw rate at ±kMaxTurnRate before they reach the targets, and the angles
// never pass their caps. Without a body to follow the proxy rests at zero.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class RiderSway : public Component {
 public:
  // scene: the bicycle's body; default the nearest Rigidbody above this object.
  Ref<Rigidbody> body;
  // scene: degrees of pitch per m/s² of forward acceleration.
  float pitchPerAcceleration = 1.6f;
  // scene: degrees of yaw per rad/s of yaw rate.
  float yawPerTurnRate = 6.0f;
  // scene: caps, degrees.
  float maxPitch = 9.0f;
  float maxYaw = 6.0f;
  // scene: the spring's natural frequency (Hz) and damping ratio.
  float frequency = 1.6f;
  float dampingRatio = 0.7f;

  // Current angles (degrees) and their rates (degrees per second).
  float pitch = 0.0f;
  float yaw = 0.0f;
  float pitchRate = 0.0f;
  float yawRate = 0.0f;

  static constexpr float kMaxAcceleration = 12.0f;  // m/s²
  static constexpr float kMaxTurnRate = 3.0f;       // rad/s

  void start() override;
  void fixedUpdate() override;
  void onEnable() override;

  static void describe(Reflect<RiderSway>& r);

 private:
  bool havePrevious_ = false;
  float previousForwardSpeed_ = 0.0f;
  bool warned_ = false;
};

}  // namespace fw
