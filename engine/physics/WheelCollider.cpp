#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayCaster.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

namespace {

constexpr float kMinSlipSpeed = 1.0f;  // m/s: slips are measured against at least this speed
constexpr float kBumpStopRate = 0.2f;  // share of the bottomed-out depth undone per step

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

float limitMagnitude(float v, float limit) { return std::clamp(v, -limit, limit); }

bool finite3(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void WheelCollider::onEnable() {
  physics_ = world() ? world()->system<PhysicsWorld>() : nullptr;
  if (physics_) physics_->addWheel(*this);
}

void WheelCollider::onDisable() {
  if (physics_) physics_->removeWheel(*this);
  physics_ = nullptr;
  grounded_ = false;
  body_ = nullptr;
}

float WheelCollider::rpm() const { return omega_ * 60.0f / (2.0f * glm::pi<float>()); }

float WheelCollider::inertia() const {
  float r = std::fabs(finiteOr(radius, 0.5f));
  return std::max(0.5f * std::max(finiteOr(mass, 20.0f), 0.0f) * r * r, 1e-4f);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
  const Transform* t = transform();
  float travel = std::max(0.0f, finiteOr(suspensionDistance, 0.0f));
  float extension = grounded_ ? travel - compression_ : travel;
  position = t->transformPoint(center) - t->up() * extension;
  rotation = t->rotation() * Euler::angleAxis(finiteOr(steerAngle, 0.0f), kVecUp) *
             Euler::angleAxis(spinAngle_, kVecRight);
}

Rigidbody* WheelCollider::findBody() const {
  for (const GameObject* o = gameObject(); o; o = o->parentObject()) {
    if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

bool WheelCollider::probe(RayCaster& caster) {
  body_ = findBody();
  grounded_ = false;
  if (!body_) {
    if (!warnedNoBody_) {
      Log::warn("PHYSICS", str(describePath(), ": a wheel needs a Rigidbody on its object or above; it does nothing"));
      warnedNoBody_ = true;
    }
    return false;
  }
  const Transform* t = transform();
  glm::vec3 down = -t->up();
  float length = std::max(0.0f, finiteOr(suspensionDistance, 0.0f)) + std::fabs(finiteOr(radius, 0.0f));
  if (!(length > 0.0f)) return false;
  RaycastQuery query;
  query.layerMask = layerMask;
  query.queryTriggers = false;
  query.ignoreBody = body_;
  grounded_ = caster.castRay(t->transformPoint(center), down, length, query, ray_);
  return grounded_;
}

void WheelCollider::spin(float dt, float torque, float brake) {
  const float inertiaValue = inertia();
  float w = omega_ + dt * torque / inertiaValue;
  float brakeDelta = brake * dt / inertiaValue;
  // The brake slows the spin toward zero and holds it there, never past it.
  w = std::fabs(w) <= brakeDelta ? 0.0f : w - sign(w) * brakeDelta;
  w /= 1.0f + std::max(0.0f, finiteOr(wheelDampingRate, 0.0f)) * dt / inertiaValue;
  omega_ = std::isfinite(w) ? w : 0.0f;
  spinAngle_ = Euler::wrap360(spinAngle_ + glm::degrees(omega_ * dt));
}

void WheelCollider::step(float dt, int groundedWheelsOnBody, const glm::vec3& gravity) {
  const float motor = finiteOr(motorTorque, 0.0f);
  const float brake = std::max(0.0f, finiteOr(brakeTorque, 0.0f));
  const float r = std::fabs(finiteOr(radius, 0.5f));
  const float travel = std::max(0.0f, finiteOr(suspensionDistance, 0.0f));
  if (!grounded_ || !body_) {
    compression_ = 0.0f;  // fully extended in the air
    spin(dt, motor, brake);
    return;
  }
  Rigidbody& rb = *body_;
  const Transform* t = transform();
  const glm::vec3 up = t->up();
  const glm::vec3 down = -up;
  const float share = static_cast<float>(std::max(1, groundedWheelsOnBody));
  const float inertiaValue = inertia();

  // Suspension.
  const float extension = std::clamp(ray_.distance - r, 0.0f, travel);
  const float compression = travel - extension;
  const float target = (1.0f - std::clamp(finiteOr(suspensionSpring.targetPosition, 0.5f), 0.0f, 1.0f)) * travel;
  const float compressionSpeed = (compression - compression_) / dt;
  compression_ = compression;
  const glm::vec3 hub = t->transformPoint(center) + down * extension;
  const glm::vec3 forcePoint = hub + down * r + up * finiteOr(forceAppPointDistance, 0.0f);
  const float massUp = rb.effectiveMassAt(forcePoint, up) / share;
  float damper = finiteOr(suspensionSpring.damper, 0.0f) * compressionSpeed;
  damper = limitMagnitude(damper, massUp * std::fabs(compressionSpeed) / dt);  // never more than stops the travel
  float load = std::max(0.0f, finiteOr(suspensionSpring.spring, 0.0f) * (compression - target) + damper);

  Rigidbody* ground = ray_.rigidbody.get();
  auto groundVelocity = [&](const glm::vec3& p) {
    return ground && !ground->isKinematic ? ground->getPointVelocity(p) : glm::vec3(0.0f);
  };
  if (ray_.distance < r) {
    // Bump stop: the tyre is pressed in past full compression.
    float depth = r - ray_.distance;
    float closing = glm::dot(rb.getPointVelocity(forcePoint) - groundVelocity(forcePoint), down);
    float stop = massUp * (std::max(0.0f, closing) / dt + kBumpStopRate * depth / (dt * dt) +
                           std::max(0.0f, glm::dot(gravity, down)));
    load = std::max(load, stop);
  }

  // Tyre frame on the ground.
  const glm::vec3 n = ray_.normal;
  glm::vec3 heading = Euler::angleAxis(finiteOr(steerAngle, 0.0f), up) * t->forward();
  glm::vec3 forward = heading - n * glm::dot(heading, n);
  if (glm::dot(forward, forward) < 1e-8f) forward = glm::cross(t->right(), n);  // wheel standing on its face
  forward = glm::normalize(forward);
  const glm::vec3 sideways = glm::cross(n, forward);

  const glm::vec3 slipVelocity = rb.getPointVelocity(ray_.point) - groundVelocity(ray_.point);
  const float vForward = glm::dot(slipVelocity, forward);
  const float vSideways = glm::dot(slipVelocity, sideways);
  const float reference = std::max(std::fabs(vForward), kMinSlipSpeed);
  const float rolling = vForward - omega_ * r;  // how fast the tread slides along the ground
  const float forwardSlip = rolling / reference;
  const float sidewaysSlip = vSideways / reference;

  // Longitudinal force, at most what brings the tread to rolling within the step.
  const float massForward = rb.effectiveMassAt(forcePoint, forward) / share;
  const float stiffF = std::max(0.0f, finiteOr(forwardFriction.stiffness, 0.0f));
  const float rawForward = -sign(forwardSlip) * forwardFriction.evaluate(forwardSlip) * stiffF * load;
  float forceForward =
      limitMagnitude(rawForward, std::fabs(rolling) / (dt * (1.0f / massForward + r * r / inertiaValue)));
  if (brake > 0.0f) {
    // A wheel the brake holds still does not turn with the tyre force: only the body gives way.
    float held = limitMagnitude(rawForward, std::fabs(rolling) * massForward / dt);
    if (std::fabs(omega_ + dt * (motor - held * r) / inertiaValue) <= brake * dt / inertiaValue) forceForward = held;
  }

  // Lateral force, at most what stops the sideways slide within the step.
  const float massSideways = rb.effectiveMassAt(forcePoint, sideways) / share;
  const float stiffS = std::max(0.0f, finiteOr(sidewaysFriction.stiffness, 0.0f));
  const float rawSideways = -sign(sidewaysSlip) * sidewaysFriction.evaluate(sidewaysSlip) * stiffS * load;
  const float forceSideways = limitMagnitude(rawSideways, std::fabs(vSideways) * massSideways / dt);

  glm::vec3 total = up * load + forward * forceForward + sideways * forceSideways;
  if (finite3(total) && !rb.isKinematic) {
    rb.addForceAtPosition(total, forcePoint);
    if (ground && ground != &rb && !ground->isKinematic) ground->addForceAtPosition(-total, ray_.point);
  }
  spin(dt, motor - forceForward * r, brake);

  hit_.point = ray_.point;
  hit_.normal = n;
  hit_.forwardDir = forward;
  hit_.sidewaysDir = sideways;
  hit_.force = load;
  hit_.forwardSlip = forwardSlip;
  hit_.sidewaysSlip = sidewaysSlip;
  hit_.collider = ray_.collider;
}

void WheelCollider::describe(Reflect<WheelCollider>& r) {
  r.field("center", &WheelCollider::center);
  r.field("radius", &WheelCollider::radius);
  r.field("mass", &WheelCollider::mass);
  r.field("wheelDampingRate", &WheelCollider::wheelDampingRate);
  r.field("suspensionDistance", &WheelCollider::suspensionDistance);
  r.field("forceAppPointDistance", &WheelCollider::forceAppPointDistance);
  r.field("suspensionSpring", &WheelCollider::suspensionSpring);
  r.field("forwardFriction", &WheelCollider::forwardFriction);
  r.field("sidewaysFriction", &WheelCollider::sidewaysFriction);
  r.field("motorTorque", &WheelCollider::motorTorque);
  r.field("brakeTorque", &WheelCollider::brakeTorque);
  r.field("steerAngle", &WheelCollider::steerAngle);
  r.field("layerMask", &WheelCollider::layerMask);
}

}  // namespace fw
