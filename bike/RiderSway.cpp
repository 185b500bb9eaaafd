/*
 * Leans and turns the rider's proxy object in answer to the bicycle's motion. In each physics step
 * fixedUpdate derives forward acceleration and turn rate from the followed body, makes capped
 * target angles of them, and moves two springs towards those targets. The spring state carries
 * over between steps, as does the last forward speed, which only counts once havePrevious_ is set.
 */
#include "bike/RiderSway.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Euler.h"

namespace fw {

namespace {

bool finite(float v) { return std::isfinite(v); }

// One step of x'' = ω²(target − x) − 2ζω x', semi-implicit so it stays stable
// for any step the engine takes.
void springStep(float& x, float& rate, float target, float omega, float zeta, float dt) {
  const float accel = omega * omega * (target - x) - 2.0f * zeta * omega * rate;
  rate += accel * dt;
  x += rate * dt;
}

}  // namespace

// Forgets the stored speed, so the first step after enabling does not read a change that built up
// while disabled as one huge acceleration.
void RiderSway::onEnable() { havePrevious_ = false; }

void RiderSway::start() {
  if (!body) {
    GameObject* parent = gameObject()->parentObject();
    body = parent ? parent->getComponentInParent<Rigidbody>() : nullptr;
  }
  // Repairs the scene value in place. NaN needs its own test because it compares false with
  // everything.
  auto check = [&](float& v, float fallback, const char* name) {
    if (!finite(v) || v < 0.0f) {
      Log::error("CONFIG", str(describePath(), ": ", name, " ", v, " must be a number >= 0; using ", fallback));
      v = fallback;
    }
  };
  check(pitchPerAcceleration, 1.6f, "pitchPerAcceleration");
  check(yawPerTurnRate, 6.0f, "yawPerTurnRate");
  check(maxPitch, 9.0f, "maxPitch");
  check(maxYaw, 6.0f, "maxYaw");
  check(frequency, 1.6f, "frequency");
  check(dampingRatio, 0.7f, "dampingRatio");
}

void RiderSway::fixedUpdate() {
  const float dt = Time::deltaTime();
  if (!(dt > 0.0f)) return;
  float pitchTarget = 0.0f;
  float yawTarget = 0.0f;
  if (Rigidbody* rb = body.get()) {
    const Transform& t = *rb->transform();
    const float forwardSpeed = glm::dot(rb->velocity(), t.forward());
    if (havePrevious_) {
      float a = (forwardSpeed - previousForwardSpeed_) / dt;
      a = std::clamp(finite(a) ? a : 0.0f, -kMaxAcceleration, kMaxAcceleration);
      // With the default 1.6, braking at 5 m/s² gives a target of +8 degrees; speeding up at 12
      // m/s² gives -19.2, capped to -9.
      pitchTarget = std::clamp(-pitchPerAcceleration * a, -maxPitch, maxPitch);
    }
    previousForwardSpeed_ = finite(forwardSpeed) ? forwardSpeed : 0.0f;
    havePrevious_ = true;
    float turn = glm::dot(rb->angularVelocity(), t.up());
    turn = std::clamp(finite(turn) ? turn : 0.0f, -kMaxTurnRate, kMaxTurnRate);
    yawTarget = std::clamp(yawPerTurnRate * turn, -maxYaw, maxYaw);
  } else if (!warned_) {
    warned_ = true;
    Log::warn("CONFIG", str(describePath(), ": no bicycle body to follow; the rider's body stays still"));
  }
  // Converts Hz to rad/s: 1.6 Hz is about 10.05.
  const float omega = 2.0f * glm::pi<float>() * frequency;
  springStep(pitch, pitchRate, pitchTarget, omega, dampingRatio, dt);
  springStep(yaw, yawRate, yawTarget, omega, dampingRatio, dt);
  // A NaN in the spring state would feed itself for ever, so one bad value resets both springs.
  if (!finite(pitch) || !finite(yaw) || !finite(pitchRate) || !finite(yawRate)) {
    pitch = yaw = pitchRate = yawRate = 0.0f;
  }
  // Only the angles are capped here; the rates carry on, so an overshooting spring can press
  // against its cap for some steps.
  pitch = std::clamp(pitch, -maxPitch, maxPitch);
  yaw = std::clamp(yaw, -maxYaw, maxYaw);
  const glm::quat q = Euler::toQuat(glm::vec3(pitch, yaw, 0.0f));
  if (q != transform()->localRotation()) transform()->setLocalRotation(q);
}

void RiderSway::describe(Reflect<RiderSway>& r) {
  r.field("body", &RiderSway::body);
  r.field("pitchPerAcceleration", &RiderSway::pitchPerAcceleration);
  r.field("yawPerTurnRate", &RiderSway::yawPerTurnRate);
  r.field("maxPitch", &RiderSway::maxPitch);
  r.field("maxYaw", &RiderSway::maxYaw);
  r.field("frequency", &RiderSway::frequency);
  r.field("dampingRatio", &RiderSway::dampingRatio);
}

}  // namespace fw
