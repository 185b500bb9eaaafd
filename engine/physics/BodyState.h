#pragma once
// What the physics world keeps for one registered Rigidbody (physics layer
// only: includes Bullet).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fw {

class Rigidbody;
struct ColliderState;

struct BodyState {
  Rigidbody* rb = nullptr;
  std::uint64_t seq = 0;  // registration order
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;     // its pose is the centre-of-mass frame
  std::vector<ColliderState*> solids;    // child i of the compound is solids[i]
  std::vector<ColliderState*> triggers;  // each has its own collision object
  bool inWorld = false;
  bool shapeDirty = true;
  bool placed = false;     // has taken its pose from the transform once
  bool hasTarget = false;  // kinematic: moving to a movePosition/moveRotation target this step

  // Values as last handed to Bullet.
  float mass = 1.0f;
  glm::vec3 inertia{1.0f};
  glm::vec3 com{0.0f};  // centre of mass in the body frame (object origin, unscaled axes)
  bool kinematic = false;
  bool gravity = true;
  int constraints = 0;
  float sleepThreshold = 0.0f;
  int layer = 0;

  unsigned long long stamp = 0;  // transform change stamp when physics last wrote or read it

  // Interpolation: the object's pose after the last two steps.
  bool hasPrevious = false;
  bool blended = false;  // the transform shows a blend right now
  glm::vec3 prevPosition{0.0f}, position{0.0f};
  glm::quat prevRotation{1.0f, 0.0f, 0.0f, 0.0f}, rotation{1.0f, 0.0f, 0.0f, 0.0f};

  // Velocities going into the step (for a collision's relative velocity).
  glm::vec3 preVelocity{0.0f}, preAngular{0.0f}, preCom{0.0f};
};

}  // namespace fw
