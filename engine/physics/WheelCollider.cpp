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
  wasGrounded_ = false;
  body_ = nullptr;
  restSpring_ = -1.0f;
  preloadSet_ = false;
  preload_ = 0.0f;
}

void WheelCollider::holdRestHeight() {
  restSpring_ = std::max(0.0f, finiteOr(suspensionSpring.spring, 0.0f));
  preloadSet_ = false;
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
  rotation =
      t->rotation() * Euler::angleAxis(finiteOr(steerAngle, 0.0f), kVecUp) * Euler::angleAxis(spinAngle_, kVecRight);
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

float WheelCollider::driveTorque() const {
  // The drive gives less as the wheel spins up and lets go past its top spin.
  const float asked = finiteOr(motorTorque, 0.0f);
  const float given = asked - std::max(0.0f, finiteOr(driveDampingRate, 0.0f)) * omega_;
  return given * asked > 0.0f ? given : 0.0f;
}

void WheelCollider::step(float dt, int groundedWheelsOnBody, const glm::vec3& gravity) {
  const float motor = driveTorque();
  float brake = std::max(0.0f, finiteOr(brakeTorque, 0.0f));
  const float r = std::fabs(finiteOr(radius, 0.5f));
  const float travel = std::max(0.0f, finiteOr(suspensionDistance, 0.0f));
  if (restSpring_ < 0.0f) holdRestHeight();
  if (!grounded_ || !body_) {
    compression_ = 0.0f;  // fully extended in the air
    wasGrounded_ = false;
    spin(dt, motor, brake);
    return;
  }
  Rigidbody& rb = *body_;
  const Transform* t = transform();
  const glm::vec3 up = t->up();
  const glm::vec3 down = -up;
  const float share = static_cast<float>(std::max(1, groundedWheelsOnBody));
  const float inertiaValue = inertia();
  // Mass the body offers at a point along a direction, shared between its
  // grounded wheels; the body's pose and inertia are read once per step.
  const Rigidbody::MassFrame massFrame = rb.massFrame();
  auto massAt = [&](const glm::vec3& p, const glm::vec3& d) {
    float m = Rigidbody::effectiveMassAt(massFrame, p, d);  // infinite for a kinematic body
    return (std::isfinite(m) ? m : std::max(finiteOr(rb.mass, 1.0f), 1e-3f)) / share;
  };

  // Suspension.
  const float extension = std::clamp(ray_.distance - r, 0.0f, travel);
  const float compression = travel - extension;
  const float target = (1.0f - std::clamp(finiteOr(suspensionSpring.targetPosition, 0.5f), 0.0f, 1.0f)) * travel;
  const glm::vec3 hub = t->transformPoint(center) + down * extension;
  const glm::vec3 forcePoint = hub + down * r + up * finiteOr(forceAppPointDistance, 0.0f);
  const float massUp = massAt(forcePoint, up);
  Rigidbody* ground = ray_.rigidbody.get();
  auto groundVelocity = [&](const glm::vec3& p) {
    return ground && !ground->isKinematic ? ground->getPointVelocity(p) : glm::vec3(0.0f);
  };
  // The body's velocity at a point (Rigidbody::getPointVelocity), from the centre of mass read above.
  auto bodyVelocity = [&](const glm::vec3& p) {
    if (massFrame.kinematic) return rb.getPointVelocity(p);
    return rb.velocity() + glm::cross(rb.angularVelocity(), p - massFrame.worldCenterOfMass);
  };
  // Compression speed from the travel since the last step; on touching down
  // (no last step on the ground) from how fast the body closes on the ground.
  const float compressionSpeed = wasGrounded_ ? (compression - compression_) / dt
                                              : glm::dot(bodyVelocity(forcePoint) - groundVelocity(forcePoint), down);
  compression_ = compression;
  wasGrounded_ = true;
  float damper = finiteOr(suspensionSpring.damper, 0.0f) * compressionSpeed;
  damper = limitMagnitude(damper, massUp * std::fabs(compressionSpeed) / dt);  // never more than stops the travel
  if (!preloadSet_) {
    // The rest spring holds the wheel's share of the weight at the target;
    // a rest spring of 0 holds nothing (no preload).
    const float weight = sprungMass_ * std::max(0.0f, glm::dot(gravity, down));  // N
    preload_ = restSpring_ > 0.0f ? weight / restSpring_ - target : 0.0f;
    preloadSet_ = true;
  }
  const float spring = std::max(0.0f, finiteOr(suspensionSpring.spring, 0.0f));
  float load = std::max(0.0f, spring * (compression + preload_) + damper);

  if (ray_.distance < r) {
    // Bump stop: the tyre is pressed in past full compression.
    float depth = r - ray_.distance;
    float closing = glm::dot(bodyVelocity(forcePoint) - groundVelocity(forcePoint), down);
    // It carries at least the wheel's share of the weight (the body's mass
    // at the point alone can be less, so a bottomed-out wheel would sink).
    const float g = std::max(0.0f, glm::dot(gravity, down));
    float stop =
        massUp * (std::max(0.0f, closing) / dt + kBumpStopRate * depth / (dt * dt)) + std::max(massUp, sprungMass_) * g;
    load = std::max(load, stop);
  }
  // Rolling resistance slows the spin like a light brake, in step with the load.
  brake += std::max(0.0f, finiteOr(rollingResistance, 0.0f)) * load * r;

  // Tyre frame on the ground.
  const glm::vec3 n = ray_.normal;
  glm::vec3 heading = Euler::angleAxis(finiteOr(steerAngle, 0.0f), up) * t->forward();
  glm::vec3 forward = heading - n * glm::dot(heading, n);
  if (glm::dot(forward, forward) < 1e-8f) forward = glm::cross(t->right(), n);  // wheel standing on its face
  forward = glm::normalize(forward);
  const glm::vec3 sideways = glm::cross(n, forward);

  const glm::vec3 slipVelocity = bodyVelocity(ray_.point) - groundVelocity(ray_.point);
  const float vForward = glm::dot(slipVelocity, forward);
  const float vSideways = glm::dot(slipVelocity, sideways);
  const float reference = std::max(std::fabs(vForward), kMinSlipSpeed);
  const float rolling = vForward - omega_ * r;  // how fast the tread slides along the ground
  const float forwardSlip = rolling / reference;
  const float sidewaysSlip = vSideways / reference;

  // Longitudinal force, at most what brings the tread to rolling within the step.
  const float massForward = massAt(forcePoint, forward);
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
  const float massSideways = massAt(forcePoint, sideways);
  const float stiffS = std::max(0.0f, finiteOr(sidewaysFriction.stiffness, 0.0f));
  const float rawSideways = -sign(sidewaysSlip) * sidewaysFriction.evaluate(sidewaysSlip) * stiffS * load;
  const float forceSideways = limitMagnitude(rawSideways, std::fabs(vSideways) * massSideways / dt);

  // The load pushes along the ground's normal, as the ground pushes back: a
  // pitched or leaning body gets no push along the ground from its own springs.
  glm::vec3 total = n * load + forward * forceForward + sideways * forceSideways;
  if (finite3(total) && finite3(forcePoint) && finite3(ray_.point) && !rb.isKinematic) {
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

void WheelCollider::shareSprungMass(const std::vector<WheelCollider*>& wheels, const Rigidbody& body) {
  if (wheels.empty()) return;
  const float total = body.isKinematic ? 0.0f : body.mass > 0.0f && std::isfinite(body.mass) ? body.mass : 0.0f;
  const std::size_t n = wheels.size();
  // Wheel centres and the centre of mass on the body's ground plane (local x, z).
  const glm::quat toLocal = glm::inverse(body.rotation());
  const glm::vec3 origin = body.position();
  std::vector<glm::vec2> p(n);
  glm::vec2 mean(0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    glm::vec3 local = toLocal * (wheels[i]->transform()->transformPoint(wheels[i]->center) - origin);
    p[i] = {local.x, local.z};
    mean += p[i] / static_cast<float>(n);
  }
  const glm::vec3 com = body.centerOfMass();
  const glm::vec2 c = glm::vec2(com.x, com.z) - mean;
  float sxx = 0.0f, sxz = 0.0f, szz = 0.0f;
  for (glm::vec2& q : p) {
    q -= mean;
    sxx += q.x * q.x;
    sxz += q.x * q.y;
    szz += q.y * q.y;
  }
  // Principal axes of the layout: along each, the shares are the least-change
  // answer that puts their centre where the centre of mass is (the lever rule
  // for two wheels); an axis the wheels do not spread along is left alone.
  const float half = 0.5f * (sxx + szz);
  const float root = std::sqrt(std::max(0.0f, 0.25f * (sxx - szz) * (sxx - szz) + sxz * sxz));
  const float spread[2] = {half + root, half - root};
  glm::vec2 axis0 = std::fabs(sxz) > 1e-12f ? glm::normalize(glm::vec2(spread[0] - szz, sxz))
                                            : (sxx >= szz ? glm::vec2(1.0f, 0.0f) : glm::vec2(0.0f, 1.0f));
  const glm::vec2 axes[2] = {axis0, glm::vec2(-axis0.y, axis0.x)};
  std::vector<float> share(n, total / static_cast<float>(n));
  for (int k = 0; k < 2; ++k) {
    if (!(spread[k] > 1e-6f)) continue;
    const float t = glm::dot(c, axes[k]);
    for (std::size_t i = 0; i < n; ++i) share[i] += glm::dot(p[i], axes[k]) * total * t / spread[k];
  }
  float sum = 0.0f;
  for (float& s : share) sum += (s = std::max(0.0f, s));
  for (std::size_t i = 0; i < n; ++i) wheels[i]->sprungMass_ = sum > 0.0f ? share[i] * total / sum : 0.0f;
}

void WheelCollider::describe(Reflect<WheelCollider>& r) {
  r.field("center", &WheelCollider::center);
  r.field("radius", &WheelCollider::radius);
  r.field("mass", &WheelCollider::mass);
  r.field("wheelDampingRate", &WheelCollider::wheelDampingRate);
  r.field("driveDampingRate", &WheelCollider::driveDampingRate);
  r.field("rollingResistance", &WheelCollider::rollingResistance);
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
