#pragma once
// A ray-cast vehicle wheel. It is not a collision shape: it pushes the
// nearest Rigidbody above it through forces, added in each physics step
// before Bullet steps. Plain fields, read every step. Units: m, kg, N, N·m,
// degrees for steerAngle; every per-step constant assumes dt = 0.02 s.
//
// The model, per step (up/down/forward are the wheel object's axes):
//  - Suspension: a ray from the wheel centre (`center`, the hub at full
//    compression) along down over suspensionDistance + radius, ignoring
//    triggers, the wheel's own body and layers outside layerMask. Extension
//    e = clamp(hit − radius, 0, suspensionDistance); compression
//    x = suspensionDistance − e; the target compression is
//    (1 − targetPosition) × suspensionDistance (target 1 = fully extended).
//    F = spring·(x + preload) + damper·(x − x_prev)/dt, never below 0 (it
//    only pushes). The preload (m of the spring's own compression at full
//    extension; negative is free travel before the spring engages) is set
//    once, the first time the wheel stands on the ground: the rest spring
//    (the spring the wheel was set up with) then carries the wheel's share of
//    the body's weight, sprungMass·g along the suspension, at the target. The
//    sprung mass is that share (the shares balance the centre of mass over
//    the wheels, as evenly as they can). So a loaded wheel rests at its
//    target with the rest spring; a stiffer spring holds it higher, a softer
//    one lower, a spring of 0 lets it bottom out; moving the centre of mass
//    loads one wheel more and it sinks. Past full compression (hit < radius)
//    a bump stop pushes at least hard enough to stop the hub's approach
//    within the step and to carry the wheel's share of the weight, so a
//    spring of 0 is safe.
//  - Load = F. The force acts along the ground's normal at the force
//    application point: forceAppPointDistance above the wheel's base (hub −
//    up·radius), not at the contact. (Along the wheel's up, a pitched body
//    would push itself along flat ground with its own weight.)
//  - Tyre frame: forward turned by steerAngle about up, laid on the ground;
//    sideways = normal × forward (to the right). With v the contact point's
//    velocity over the ground's: forwardSlip = (v·fwd − ω·radius) / s and
//    sidewaysSlip = v·side / s, s = max(|v·fwd|, 1 m/s).
//  - Tyre forces = −sign(slip) × curve(|slip|) × stiffness × load, each at
//    most what cancels its slip within the step (so no step overshoots);
//    stiffness changes apply at once, 0 is no grip.
//  - Spin ω (rad/s, positive rolls forward), inertia ½·mass·radius²:
//    ω += dt/I·(motorTorque − tyre force·radius); then the brake takes up to
//    brakeTorque·dt/I off |ω| but never past 0 (it never reverses the spin);
//    then ω /= 1 + wheelDampingRate·dt/I. Airborne wheels spin freely.
//  - Drive: the motor torque falls by driveDampingRate·ω as the wheel spins
//    up (a rider's legs, or any drive, give less the faster they turn) and
//    never turns into braking: past the drive's top spin the wheel runs
//    free (a freewheel). So a coasting wheel feels none of it.
//  - Rolling resistance: a torque rollingResistance × load × radius against
//    the spin on the ground, taken off like the brake (never past 0).
//  - The ground's body (if dynamic) gets the opposite force at the contact.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RaycastQuery.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class PhysicsWorld;
class RayCaster;
class Rigidbody;

class WheelCollider : public Component {
 public:
  glm::vec3 center{0.0f};  // local, m
  float radius = 0.5f;
  float mass = 20.0f;
  float wheelDampingRate = 0.25f;  // N·m per rad/s of spin
  float driveDampingRate = 0.0f;   // N·m of motor torque lost per rad/s of spin, while driven
  float rollingResistance = 0.0f;  // coefficient: rolling force over load (a bicycle tyre ~0.005)
  float suspensionDistance = 0.3f;
  float forceAppPointDistance = 0.0f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque = 0.0f;  // signed: positive drives forward
  float brakeTorque = 0.0f;  // ≥ 0 (a negative value counts as 0)
  float steerAngle = 0.0f;   // degrees about the wheel's up; positive turns right
  std::uint32_t layerMask = RaycastQuery::kDefaultLayers;

  float rpm() const;  // signed, positive rolling forward
  bool isGrounded() const { return grounded_; }
  // The contact of the latest step; false (hit untouched) while airborne.
  bool getGroundHit(WheelHit& hit) const;
  // Pose for the visual wheel: the hub where the suspension holds it, turned
  // by the steer angle and the accumulated spin.
  void getWorldPose(glm::vec3& position, glm::quat& rotation) const;
  float suspensionCompression() const { return compression_; }  // m, 0 fully extended
  float sprungMass() const { return sprungMass_; }              // kg carried by this wheel
  // The spring's compression (m) at full extension, set when the wheel
  // first stands on the ground; 0 until then.
  float preload() const { return preload_; }
  // Takes the spring as it is now as the rest spring, the one whose preload
  // holds the wheel at its target; the preload is set again at the next step
  // on the ground. Without a call, the spring of the wheel's first step.
  void holdRestHeight();

  void onEnable() override;
  void onDisable() override;

  // ---- For the physics world, once per step: probe every wheel, then step
  // each with the number of grounded wheels on the same body (they share its
  // mass when limiting forces).
  Rigidbody* findBody() const;
  bool probe(RayCaster& caster);
  Rigidbody* body() const { return body_; }
  void step(float dt, int groundedWheelsOnBody, const glm::vec3& gravity);
  // Shares `body`'s mass between its wheels (all of them, grounded or not) so
  // that the shares' centre lies under the centre of mass, as evenly as the
  // layout allows; sets each wheel's sprungMass.
  static void shareSprungMass(const std::vector<WheelCollider*>& wheels, const Rigidbody& body);

  static void describe(Reflect<WheelCollider>& r);

 private:
  friend class PhysicsWorld;
  float inertia() const;
  float driveTorque() const;  // the motor torque the drive gives at the present spin
  void spin(float dt, float torque, float brake);

  PhysicsWorld* physics_ = nullptr;
  Rigidbody* body_ = nullptr;  // found by the latest probe
  bool grounded_ = false;
  RaycastHit ray_;
  WheelHit hit_;
  float compression_ = 0.0f;
  bool wasGrounded_ = false;
  float sprungMass_ = 0.0f;
  float restSpring_ = -1.0f;  // N/m; negative until taken
  bool preloadSet_ = false;
  float preload_ = 0.0f;    // m
  float omega_ = 0.0f;      // rad/s
  float spinAngle_ = 0.0f;  // degrees, 0..360
  bool warnedNoBody_ = false;
};

}  // namespace fw
