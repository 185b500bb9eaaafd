#pragma once
// The physics frame system: one Bullet dynamics world per World. Rigidbody,
// Collider, Joint and WheelCollider components register here while they are
// enabled in an active object; the game reaches it through the static
// `Physics` functions.
//
// One fixedStep(dt), after every fixedUpdate of the step:
//   1. bodies and colliders added, removed, re-parented or resized since the
//      last step are rebuilt; transforms the game moved are pushed (a
//      teleport; kinematic bodies also take movePosition/moveRotation
//      targets); changed Rigidbody fields are applied; joints are made or
//      removed
//   2. every wheel casts its ray, then adds its suspension and tyre forces
//   3. each dynamic body's accumulated forces change its velocity, then our
//      drag v ← v·max(0, 1 − drag·dt) (angular likewise), then the angular
//      speed is limited to maxAngularVelocity
//   4. Bullet steps once by exactly dt (no substeps, its own damping off):
//      gravity, the contact and joint solve, the angular speed limit again
//      (SpinLimitedDynamicsWorld), then the poses move; so a body never turns
//      more than maxAngularVelocity × dt in one step
//   5. poses and velocities are written back (parents before children)
//   6. contacts are compared with the previous step's: enter and exit
//      callbacks go to both sides (Collider.h says who receives them)
//
// Interpolation: a body with interpolation on keeps the poses of its last two
// steps. animate() (frame step 6, so lateUpdate and rendering see it) sets
// its transform to the blend for the time elapsed since the latest step;
// beginFrame() of the next frame puts the simulated pose back before any
// fixedUpdate runs. update() therefore sees simulated poses, lateUpdate and
// the renderer the smoothed ones; Rigidbody::position() is always the
// simulated one. A transform the game moves in between counts as a teleport.
//
// The world registers components and runs the step; its parts do the work:
// BodyBuilder (bodies, shapes, mass properties), PoseSync (transforms in and
// out, interpolation), JointSync (constraints), PhysicsQueries (ray casts,
// overlaps), LayerMatrix (which layers collide), on one BulletWorld.
//
// Determinism: the same scene built the same way and fed the same inputs
// gives bit-identical trajectories (every list is kept in registration order).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RayCaster.h"

namespace fw {

class BodyBuilder;
class BulletWorld;
class Collider;
class ContactTracker;
class Joint;
class JointSync;
class PairFilter;
class PhysicsQueries;
class PoseSync;
class Rigidbody;
class WheelCollider;
struct BodyState;
struct ColliderState;
struct JointState;

class PhysicsWorld : public WorldSystem, public RayCaster {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics of World::current(); null when it has none.
  static PhysicsWorld* current();

  const char* systemName() const override { return "Physics"; }
  void beginFrame(World& world, float unscaledDeltaTime) override;
  void fixedStep(World& world, float fixedDeltaTime) override;
  void animate(World& world, float deltaTime) override;

  glm::vec3 gravity() const;
  void setGravity(const glm::vec3& g);

  // Layer collision matrix (layers 0..31); every pair collides by default.
  void ignoreLayerCollision(int layerA, int layerB, bool ignore);
  bool getIgnoreLayerCollision(int layerA, int layerB) const;

  // Queries see the poses of the latest step (plus colliders registered since).
  bool castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const RaycastQuery& query,
               RaycastHit& hit) override;
  std::vector<RaycastHit> castRayAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     const RaycastQuery& query);
  std::vector<Ref<Collider>> overlapSphere(const glm::vec3& center, float radius, const RaycastQuery& query);

  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t colliderCount() const { return colliders_.size(); }
  std::size_t jointCount() const;  // joints whose constraint is in the simulation

  // ---- Registration, from the components' onEnable/onDisable ----
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addJoint(Joint& j);
  void removeJoint(Joint& j);
  void addWheel(WheelCollider& w);
  void removeWheel(WheelCollider& w);

  // ---- For Rigidbody's setters ----
  // Builds pending bodies and colliders now (a getter needs the shapes).
  void refresh();
  void pushVelocity(Rigidbody& rb);
  void pushPose(Rigidbody& rb, const glm::vec3& position, const glm::quat& rotation);
  void centerOfMassChanged(Rigidbody& rb);
  void massPropertiesChanged(Rigidbody& rb);
  void setSleeping(Rigidbody& rb, bool asleep);
  bool isSleeping(const Rigidbody& rb) const;
  bool simulatedPose(const Rigidbody& rb, glm::vec3& position, glm::quat& rotation) const;
  bool colliderBounds(const Collider& c, glm::vec3& low, glm::vec3& high) const;

  // Layer pair test of the collision matrix (used by the pair filter).
  bool layersCollide(int layerA, int layerB) const;

 private:
  void prepareQueries();
  void stepWheels(float dt);
  void applyForcesAndDrag(float dt);
  void readVelocities();

  // Declared in construction order; destroyed in reverse, so every part goes
  // before the Bullet world it points into.
  std::unique_ptr<BulletWorld> bullet_;
  std::unique_ptr<PairFilter> filter_;
  std::unique_ptr<ContactTracker> contacts_;

  std::vector<std::unique_ptr<BodyState>> bodies_;         // registration order
  std::vector<std::unique_ptr<ColliderState>> colliders_;  // registration order
  std::vector<std::unique_ptr<JointState>> joints_;
  std::vector<WheelCollider*> wheels_;

  // The parts of the step, each on the lists above.
  std::unique_ptr<JointSync> jointSync_;
  std::unique_ptr<BodyBuilder> builder_;
  std::unique_ptr<PoseSync> poses_;
  std::unique_ptr<PhysicsQueries> queries_;
  LayerMatrix layers_;
  std::uint64_t nextSeq_ = 1;
  bool stepping_ = false;
  std::uint64_t preparedFrame_ = ~std::uint64_t{0};
};

}  // namespace fw
