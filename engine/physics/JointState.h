#pragma once
// What the physics world keeps for one registered Joint (physics layer only:
// includes Bullet).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Joint.h"

namespace fw {

struct BodyState;

struct JointState {
  Joint* joint = nullptr;
  std::uint64_t seq = 0;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyState* a = nullptr;
  BodyState* b = nullptr;  // null: held to the world
  Joint::JointKey key{};
  glm::vec3 comA{0.0f}, comB{0.0f};
  // The joint frame on the connected side (its object frame, or the world),
  // fixed when the constraint is first made for this pair of bodies.
  bool hasFrameB = false;
  std::uint64_t frameSeqA = 0, frameSeqB = 0;  // the bodies (registration numbers) it was fixed for
  glm::vec3 frameBPosition{0.0f};
  glm::quat frameBRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool warnedNoBody = false;
};

}  // namespace fw
