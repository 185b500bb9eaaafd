#pragma once
// The world's axis and angle conventions: x right, y up, z forward; Euler
// angles in degrees, applied z first, then x, then y (so q = qy * qx * qz),
// and read back in 0..360. The renderer flips z for GL; nothing else does.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fw {

class Euler {
 public:
  static glm::quat toQuat(const glm::vec3& degrees);
  // Angles in 0..360 that give `q` back through toQuat. Pitch (x) folds at
  // ±90°: past it the same pose reads with yaw and roll turned by 180°.
  static glm::vec3 fromQuat(const glm::quat& q);
  // Angle wrapped into 0..360.
  static float wrap360(float degrees);
  // Angle wrapped into -180..180.
  static float wrap180(float degrees);
  static glm::quat angleAxis(float degrees, const glm::vec3& axis);
  static glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
};

constexpr glm::vec3 kVecForward{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kVecUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kVecRight{1.0f, 0.0f, 0.0f};

}  // namespace fw
