#pragma once
// A rigid body moved by the physics step. The colliders on this object and on
// its children (down to a child that has a body of its own) form its shape.
//
// Plain fields are read at every physics step, so a write takes effect at
// the next step: mass (kg), drag and angularDrag (1/s), useGravity,
// isKinematic, constraints (RigidbodyConstraints flags), interpolation,
// maxAngularVelocity (rad/s) and sleepThreshold.
// Getters and setters reach the simulation at once: velocity and
// angularVelocity (world, m/s and rad/s), centerOfMass (local, m),
// inertiaTensor (kg·m², diagonal in the body's axes), position and rotation
// (the simulated pose, which the transform shows too except while an
// interpolated body is drawn between steps).
//
// One step for a dynamic body, in this order: the forces and impulses added
// since the last step change the velocities; our drag
// v ← v·max(0, 1 − drag·dt) and ω ← ω·max(0, 1 − angularDrag·dt); Bullet's
// step (gravity, contacts, joints; its own damping stays off); then |ω| is
// clamped to maxAngularVelocity. Every per-step constant assumes dt = 0.02 s.
//
// Centre of mass: the volume-weighted centre of the solid colliders until it
// is set. Setting it moves the mass centre inside the body without moving the
// body: position, rotation, velocity, angular velocity and the inertia tensor
// stay as they were. Inertia tensor: computed from the solid colliders (about
// their own centre, for the current mass) until it is set; a set tensor is
// kept whatever the centre of mass, the mass or the colliders do.
//
// Kinematic bodies are moved by their transform (a teleport: no velocity) or
// by movePosition/moveRotation (reached at the next step, with the velocity
// that takes, so they push dynamic bodies on their way).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ExplicitVec3.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/physics/RigidbodyInterpolation.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class PhysicsWorld;
struct BodyState;

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass = 1.0f;  // kg; values ≤ 0 are refused with a log line
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::kNone;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  float maxAngularVelocity = 7.0f;
  // Mass-normalised kinetic energy (m²/s², ½v² and ½ω² alike) below which the
  // body may fall asleep after 2 s of rest; 0 keeps it awake.
  float sleepThreshold = 0.005f;

  glm::vec3 velocity() const { return velocity_; }
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(const glm::vec3& w);

  glm::vec3 centerOfMass() const;
  void setCenterOfMass(const glm::vec3& localPoint);
  void resetCenterOfMass();  // back to the automatic centre
  glm::vec3 worldCenterOfMass() const;
  glm::vec3 inertiaTensor() const;
  void setInertiaTensor(const glm::vec3& diagonal);
  void resetInertiaTensor();  // back to the automatic tensor

  // The simulated pose of the object's origin.
  glm::vec3 position() const;
  glm::quat rotation() const;
  // Teleports (keeping velocities).
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  // Kinematic bodies: the pose to reach at the next step. Dynamic bodies teleport.
  void movePosition(const glm::vec3& p);
  void moveRotation(const glm::quat& q);

  // World velocity of a world point moving with the body: v + ω × (p − centre of mass).
  glm::vec3 getPointVelocity(const glm::vec3& worldPoint) const;
  glm::vec3 getRelativePointVelocity(const glm::vec3& localPoint) const;
  // Mass a unit impulse along `dir` at `worldPoint` sees: 1 / (1/m + (r×d)·I⁻¹(r×d)).
  float effectiveMassAt(const glm::vec3& worldPoint, const glm::vec3& dir) const;
  // What effectiveMassAt reads of the body (its pose, centre of mass,
  // inertia and mass), taken once: a wheel asks at several points each step
  // and the body does not move in between.
  struct MassFrame {
    glm::vec3 worldCenterOfMass{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 inertia{0.0f};
    float mass = 1.0f;
    bool kinematic = false;
  };
  MassFrame massFrame() const;
  static float effectiveMassAt(const MassFrame& frame, const glm::vec3& worldPoint, const glm::vec3& dir);

  // Forces act over the next physics step; impulses and velocity changes are
  // applied at its start. World axes, except the Relative forms (body axes).
  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);

  bool isSleeping() const;
  void wakeUp();
  void sleep();

  void onEnable() override;
  void onDisable() override;

  static void describe(Reflect<Rigidbody>& r);

 private:
  // The physics world and the parts of its step read and write the state below.
  friend class PhysicsWorld;
  friend class BodyBuilder;
  friend class JointSync;
  friend class PoseSync;

  float safeMass() const;
  glm::vec3 inverseInertiaTimes(const glm::vec3& worldVector) const;
  void clearAccumulators();

  PhysicsWorld* physics_ = nullptr;
  BodyState* state_ = nullptr;
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  ExplicitVec3 centerOfMass_;
  ExplicitVec3 inertiaTensor_;
  glm::vec3 autoCenterOfMass_{0.0f};
  glm::vec3 autoInertiaPerKg_{0.1f};  // automatic tensor for 1 kg; scaled by mass

  // Added since the last step (world axes).
  glm::vec3 force_{0.0f};          // N
  glm::vec3 acceleration_{0.0f};   // m/s²
  glm::vec3 linearImpulse_{0.0f};  // N·s
  glm::vec3 velocityChange_{0.0f};
  glm::vec3 torque_{0.0f};  // N·m
  glm::vec3 angularAcceleration_{0.0f};
  glm::vec3 angularImpulse_{0.0f};
  glm::vec3 angularVelocityChange_{0.0f};
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  glm::vec3 movePosition_{0.0f};
  glm::quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool massWarned_ = false;
};

}  // namespace fw
