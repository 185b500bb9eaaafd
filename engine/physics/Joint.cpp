/*
 * Registers a joint with its world's PhysicsWorld while it is enabled, and supplies the change key
 * and frame basis that joint types build on.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/JointState.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {

Joint::~Joint() {
  if (physics_) physics_->removeJoint(*this);
}

void Joint::onEnable() {
  physics_ = world() ? world()->system<PhysicsWorld>() : nullptr;
  if (physics_) physics_->addJoint(*this);
}

void Joint::onDisable() {
  if (physics_) physics_->removeJoint(*this);
  physics_ = nullptr;
}

bool Joint::isActive() const { return state_ && state_->constraint; }

// Slots 0 to 6 are taken here; derived joints put their own values from slot 7 on.
Joint::JointKey Joint::jointKey() const {
  return {anchor.x, anchor.y, anchor.z, axis.x, axis.y, axis.z, enableCollision ? 1.0f : 0.0f, 0, 0, 0,
          0,        0,        0,        0,      0,      0};
}

// Returns a right-handed orthonormal basis with x along primary and y the part of secondary square
// to it. Primary (0, 2, 0) with secondary (0, 1, 0) leaves no such part, so the helper gives y (1,
// 0, 0) and z (0, 0, -1).
glm::mat3 Joint::basisFrom(const glm::vec3& primary, const glm::vec3& secondary) {
  float len = glm::length(primary);
  glm::vec3 x = len > 1e-6f && std::isfinite(len) ? primary / len : glm::vec3(1.0f, 0.0f, 0.0f);
  glm::vec3 y = secondary - x * glm::dot(secondary, x);
  float ly = glm::length(y);
  if (!(ly > 1e-6f) || !std::isfinite(ly)) {
    // Any direction square to x.
    glm::vec3 helper = std::fabs(x.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    y = helper - x * glm::dot(helper, x);
    ly = glm::length(y);
  }
  y /= ly;
  return glm::mat3(x, y, glm::cross(x, y));
}

}  // namespace fw
