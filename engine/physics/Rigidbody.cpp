/*
 * Keeps a body's velocities, mass properties and pending pushes on the component, and passes
 * changes to the PhysicsWorld it joins while enabled. Velocity and mass-property setters store the
 * value before notifying the world, so without a world the value simply stays in the fields. Pose
 * reads prefer the simulated pose and fall back to the transform. Forces and torques only add up
 * in per-mode sums until clearAccumulators() zeroes them. The mass helpers combine pose, centre of
 * mass and inertia to tell how heavy the body feels at a point.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <limits>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {

namespace {

// Callers run this before touching any field, so a rejected vector leaves the body as it was.
void requireFinite(const glm::vec3& v, const char* what) {
  if (!isFinite(v)) throw ConfigurationError(str(what, ": the vector is not a number"));
}

}  // namespace

// Covers a body destroyed while still enabled; after onDisable() the pointer is null and nothing
// is removed twice.
Rigidbody::~Rigidbody() {
  if (physics_) physics_->removeBody(*this);
}

void Rigidbody::onEnable() {
  physics_ = world() ? world()->system<PhysicsWorld>() : nullptr;
  if (physics_) physics_->addBody(*this);
}

void Rigidbody::onDisable() {
  if (physics_) physics_->removeBody(*this);
  physics_ = nullptr;
}

// mass is a plain field that can hold anything, so it is checked at each use. The tiny fallback
// keeps 1/mass finite, and massWarned_ stops the warning from repeating.
float Rigidbody::safeMass() const {
  if (mass > 0.0f && std::isfinite(mass)) return mass;
  if (!massWarned_) {
    Log::warn("CONFIG", str(describePath(), ": mass ", mass, " must be above 0; using 1e-7 kg"));
    massWarned_ = true;
  }
  return 1e-7f;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
  requireFinite(v, "Rigidbody velocity");
  velocity_ = v;
  if (physics_) physics_->pushVelocity(*this);
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
  requireFinite(w, "Rigidbody angularVelocity");
  angularVelocity_ = w;
  if (physics_) physics_->pushVelocity(*this);
}

// An explicit centre is returned without a refresh; the automatic one is read only after refresh()
// has run.
glm::vec3 Rigidbody::centerOfMass() const {
  if (centerOfMass_.isSet) return centerOfMass_.value;
  if (physics_) physics_->refresh();
  return autoCenterOfMass_;
}

void Rigidbody::setCenterOfMass(const glm::vec3& localPoint) {
  requireFinite(localPoint, "Rigidbody centerOfMass");
  centerOfMass_.value = localPoint;
  centerOfMass_.isSet = true;
  if (physics_) physics_->centerOfMassChanged(*this);
}

void Rigidbody::resetCenterOfMass() {
  // Only the flag is dropped: the old value stays stored but is ignored while isSet is false.
  centerOfMass_.isSet = false;
  if (physics_) {
    physics_->refresh();
    physics_->centerOfMassChanged(*this);
  }
}

// The centre is rotated but not scaled, unlike the point in getRelativePointVelocity(), which is
// multiplied by the object's scale first.
glm::vec3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass(); }

glm::vec3 Rigidbody::inertiaTensor() const {
  if (inertiaTensor_.isSet) return inertiaTensor_.value;
  if (physics_) physics_->refresh();
  // The automatic tensor is stored for 1 kg: 0.1 per kg on a 10 kg body gives 1 kg·m².
  return autoInertiaPerKg_ * safeMass();
}

void Rigidbody::setInertiaTensor(const glm::vec3& diagonal) {
  // Zero is allowed: inverseInertiaTimes() and effectiveMassAt() treat such an axis as one that
  // does not turn.
  if (!isFinite(diagonal) || diagonal.x < 0.0f || diagonal.y < 0.0f || diagonal.z < 0.0f) {
    throw ConfigurationError(str("Rigidbody inertiaTensor (", diagonal.x, ", ", diagonal.y, ", ", diagonal.z,
                                 ") must be three numbers ≥ 0"));
  }
  inertiaTensor_.value = diagonal;
  inertiaTensor_.isSet = true;
  if (physics_) physics_->massPropertiesChanged(*this);
}

void Rigidbody::resetInertiaTensor() {
  inertiaTensor_.isSet = false;
  if (physics_) {
    physics_->refresh();
    physics_->massPropertiesChanged(*this);
  }
}

glm::vec3 Rigidbody::position() const {
  glm::vec3 p;
  glm::quat q;
  if (physics_ && physics_->simulatedPose(*this, p, q)) return p;
  return transform()->position();
}

glm::quat Rigidbody::rotation() const {
  glm::vec3 p;
  glm::quat q;
  if (physics_ && physics_->simulatedPose(*this, p, q)) return q;
  return transform()->rotation();
}

void Rigidbody::setPosition(const glm::vec3& p) {
  requireFinite(p, "Rigidbody position");
  // pushPose() takes a whole pose, so the current rotation is read back and passed along
  // unchanged.
  glm::quat q = rotation();
  if (physics_) {
    physics_->pushPose(*this, p, q);
  } else {
    transform()->setPosition(p);
  }
}

void Rigidbody::setRotation(const glm::quat& q) {
  glm::vec3 p = position();
  if (physics_) {
    physics_->pushPose(*this, p, q);
  } else {
    transform()->setRotation(q);
  }
}

void Rigidbody::movePosition(const glm::vec3& p) {
  requireFinite(p, "Rigidbody movePosition");
  if (!isKinematic) {
    setPosition(p);
    return;
  }
  // Only recorded here, so a second call before the step replaces the first. Position and rotation
  // have separate flags and can be targeted independently.
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody::moveRotation(const glm::quat& q) {
  if (!isKinematic) {
    setRotation(q);
    return;
  }
  moveRotation_ = q;
  hasMoveRotation_ = true;
}

// Spinning at 2 rad/s about +y, a point 3 m along +x from the centre of mass gains 6 m/s along −z.
glm::vec3 Rigidbody::getPointVelocity(const glm::vec3& worldPoint) const {
  return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

glm::vec3 Rigidbody::getRelativePointVelocity(const glm::vec3& localPoint) const {
  return getPointVelocity(position() + rotation() * (transform()->lossyScale() * localPoint));
}

// The tensor is diagonal only in the body's axes, so the vector is turned into them, divided per
// axis and turned back. An axis with zero inertia yields 0 instead of a division by zero.
glm::vec3 Rigidbody::inverseInertiaTimes(const glm::vec3& worldVector) const {
  glm::quat q = rotation();
  glm::vec3 local = glm::inverse(q) * worldVector;
  glm::vec3 inertia = inertiaTensor();
  for (int i = 0; i < 3; ++i) local[i] = inertia[i] > 0.0f ? local[i] / inertia[i] : 0.0f;
  return q * local;
}

float Rigidbody::effectiveMassAt(const glm::vec3& worldPoint, const glm::vec3& dir) const {
  if (isKinematic) return std::numeric_limits<float>::infinity();
  return effectiveMassAt(massFrame(), worldPoint, dir);
}

Rigidbody::MassFrame Rigidbody::massFrame() const {
  MassFrame f;
  f.kinematic = isKinematic;
  // The other fields keep their defaults here, so a reader must test kinematic before using them.
  if (f.kinematic) return f;
  f.worldCenterOfMass = worldCenterOfMass();
  f.rotation = rotation();
  f.inertia = inertiaTensor();
  f.mass = safeMass();
  return f;
}

// `dir` must be a unit vector. With 10 kg and an inertia of 2.5 on each axis, a push at right
// angles to a 1 m arm gives k = 0.1 + 0.4 = 0.5, so 2 kg; a push through the centre sees the full
// 10 kg.
float Rigidbody::effectiveMassAt(const MassFrame& f, const glm::vec3& worldPoint, const glm::vec3& dir) {
  if (f.kinematic) return std::numeric_limits<float>::infinity();
  glm::vec3 rd = glm::cross(worldPoint - f.worldCenterOfMass, dir);
  // The inverse inertia times rd, in the body's axes (inverseInertiaTimes).
  glm::vec3 local = glm::inverse(f.rotation) * rd;
  for (int i = 0; i < 3; ++i) local[i] = f.inertia[i] > 0.0f ? local[i] / f.inertia[i] : 0.0f;
  float k = 1.0f / f.mass + glm::dot(rd, f.rotation * local);
  // A k that is not above zero, NaN included, falls back to the plain mass.
  return k > 0.0f ? 1.0f / k : f.mass;
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
  requireFinite(force, "Rigidbody addForce");
  // The modes carry different units, so each has its own sum and nothing is divided by mass here.
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: linearImpulse_ += force; break;
    case ForceMode::VelocityChange: velocityChange_ += force; break;
  }
}

void Rigidbody::addRelativeForce(const glm::vec3& force, ForceMode mode) { addForce(rotation() * force, mode); }

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
  requireFinite(torque, "Rigidbody addTorque");
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::Impulse: angularImpulse_ += torque; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
  }
}

void Rigidbody::addRelativeTorque(const glm::vec3& torque, ForceMode mode) { addTorque(rotation() * torque, mode); }

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  // Checked before addForce(), so a bad point throws without leaving the force added and its
  // torque missing.
  requireFinite(worldPoint, "Rigidbody addForceAtPosition");
  addForce(force, mode);
  // 10 N along +y applied 2 m along +x from the centre of mass adds 20 N·m about +z.
  addTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

// Pending movePosition/moveRotation targets are not touched.
void Rigidbody::clearAccumulators() {
  force_ = acceleration_ = linearImpulse_ = velocityChange_ = glm::vec3(0.0f);
  torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = glm::vec3(0.0f);
}

bool Rigidbody::isSleeping() const { return physics_ && physics_->isSleeping(*this); }

void Rigidbody::wakeUp() {
  if (physics_) physics_->setSleeping(*this, false);
}

void Rigidbody::sleep() {
  if (physics_) physics_->setSleeping(*this, true);
}

void Rigidbody::describe(Reflect<Rigidbody>& r) {
  r.field("mass", &Rigidbody::mass);
  r.field("drag", &Rigidbody::drag);
  r.field("angularDrag", &Rigidbody::angularDrag);
  r.field("useGravity", &Rigidbody::useGravity);
  r.field("isKinematic", &Rigidbody::isKinematic);
  r.field("constraints", &Rigidbody::constraints);
  r.field("interpolation", &Rigidbody::interpolation);
  r.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
  r.field("sleepThreshold", &Rigidbody::sleepThreshold);
  // Bound to the ExplicitVec3 member rather than the getter, so its isSet flag stays with the
  // value.
  r.field("centerOfMass", &Rigidbody::centerOfMass_);
  r.field("inertiaTensor", &Rigidbody::inertiaTensor_);
  r.method("WakeUp", &Rigidbody::wakeUp);
  r.method("Sleep", &Rigidbody::sleep);
}

}  // namespace fw
