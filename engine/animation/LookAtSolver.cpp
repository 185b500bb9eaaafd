/*
 * Rotates a bone toward a target by taking the full turn from its facing axis, limiting it to the
 * allowed angle and applying the weight to what remains.
 */
#include "engine/animation/LookAtSolver.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Transform.h"

namespace fw {

void LookAtSolver::turn(Transform& bone, const glm::vec3& forwardLocal, const glm::vec3& target, float weight,
                        float maxRadians) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  if (!(weight > 0.0f) || !(maxRadians > 0.0f)) return;
  const glm::vec3 toTarget = target - bone.position();
  const glm::quat rotation = bone.rotation();
  glm::quat q = TwoBoneIK::fromTo(rotation * forwardLocal, toTarget);
  const float angle = 2.0f * std::acos(std::clamp(std::fabs(q.w), 0.0f, 1.0f));
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  if (q.w < 0.0f) q = -q;
  float share = weight;
  // The cap comes before the weight: a turn of 2 radians with a cap of 0.5 and weight 0.5 gives a
  // share of 0.125, so 0.25 radians.
  if (angle > maxRadians) share *= maxRadians / angle;
  if (share < 1.0f) q = glm::normalize(glm::slerp(identity, q, share));
  bone.setRotation(q * rotation);
}

}  // namespace fw
