#pragma once
// Reading poses out of Bullet transforms (physics layer only: includes
// Bullet). Bullet holds a body at its centre of mass; the game's object sits
// at its origin, `BodyState::com` away in the body frame.
#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"

namespace fw {

// The body object's pose (its origin) from the centre-of-mass frame Bullet holds.
inline btTransform objectPose(const BodyState& b) { return b.body->getWorldTransform() * translation(-b.com); }

inline glm::vec3 poseOrigin(const btTransform& t) { return toGlm(t.getOrigin()); }
inline glm::quat poseRotation(const btTransform& t) { return glm::normalize(toGlm(t.getRotation())); }

}  // namespace fw
