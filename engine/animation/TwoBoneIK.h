#pragma once
// Analytic IK for a limb of two bones (upper → lower → end: shoulder →
// elbow → hand, hip → knee → foot), on the bones' world poses.
//
// The end is pulled from its animated position toward the goal by the
// position weight; the joint bends in the plane through the chain's root,
// the target and the hint (or, without a hint, the animated joint), so the
// limb keeps the animated bend direction. A target out of reach stretches
// the limb straight toward it; a target at the chain's root, a zero-length
// bone or a straight limb without any bend direction leaves what cannot be
// decided as animated. The end bone's world rotation is then turned toward
// the goal rotation by the rotation weight. Nothing produces NaN.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fw {

class Transform;

class TwoBoneIK {
 public:
  struct Goal {
    glm::vec3 position{0.0f};                    // world
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world
    float positionWeight = 0.0f;                 // 0..1
    float rotationWeight = 0.0f;                 // 0..1
    glm::vec3 hint{0.0f};                        // world position the joint points toward
    float hintWeight = 0.0f;                     // 0..1
  };

  static void solve(Transform& upper, Transform& lower, Transform& end, const Goal& goal);

  // The shortest rotation turning direction `from` onto `to` (identity when
  // either has no length; a half turn about some perpendicular when opposite).
  static glm::quat fromTo(const glm::vec3& from, const glm::vec3& to);
  // Some unit vector perpendicular to the unit vector `v`.
  static glm::vec3 perpendicular(const glm::vec3& v);
};

}  // namespace fw
