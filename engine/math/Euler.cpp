/*
 * Converts between degree angles and quaternions; toQuat fixes the rotation order that fromQuat's
 * matrix elements depend on, so the two must change together.
 */
#include "engine/math/Euler.h"

#include <cmath>

namespace fw {

glm::quat Euler::angleAxis(float degrees, const glm::vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat Euler::toQuat(const glm::vec3& d) {
  glm::quat qx = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

float Euler::wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  // fmod keeps the sign: -90 stays -90 and becomes 270 here.
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

float Euler::wrap180(float degrees) {
  float a = wrap360(degrees);
  return a > 180.0f ? a - 360.0f : a;
}

glm::vec3 Euler::fromQuat(const glm::quat& qIn) {
  // R = Ry * Rx * Rz. With m = rotation matrix (column-major glm):
  // m[2][1] (row 1, col 2) = -sin(x)
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin returns NaN.
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x, y, z;
  if (std::fabs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: pitch ±90°, put all of the remaining turn into yaw.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    // Here yaw and roll turn about the same line: pitch 90, yaw 50, roll 30 reads back as yaw 20,
    // roll 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::quat Euler::lookRotation(const glm::vec3& forward, const glm::vec3& up) {
  glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  // Forward parallel to up leaves no right vector, so world x stands in for up.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(1, 0, 0), f);
  if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace fw
