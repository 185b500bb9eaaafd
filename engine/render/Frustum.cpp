/*
 * Extracts six planes from a view-projection matrix and tests boxes and points against them.
 */
#include "engine/render/Frustum.h"

namespace fw {

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix; glm stores columns, so row r is (m[0][r], m[1][r], m[2][r], m[3][r]).
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // Clip space keeps −w <= x <= w, so row 3 plus or minus another row is non-negative inside.
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (glm::vec4& p : planes_) {
    float len = glm::length(glm::vec3(p));
    if (len > 0.0f) p /= len;
  }
}

bool Frustum::intersects(const Bounds& b) const {
  if (BoundsMath::isEmpty(b)) return false;
  for (const glm::vec4& p : planes_) {
    glm::vec3 n(p);
    // The box's reach along the normal: with reach 2, a centre 1 outside is kept and 3 outside is
    // rejected.
    float r = glm::dot(glm::abs(n), b.extents);
    if (glm::dot(n, b.center) + p.w < -r) return false;
  }
  return true;
}

bool Frustum::contains(const glm::vec3& pt) const {
  for (const glm::vec4& p : planes_) {
    if (glm::dot(glm::vec3(p), pt) + p.w < 0.0f) return false;
  }
  return true;
}

}  // namespace fw
