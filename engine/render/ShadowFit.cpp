#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace fw {

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The view's corners inside minY..maxY and where its twelve edges cross
// those heights: the corners of the view cut to that band. Empty when the
// band misses the view.
std::vector<glm::vec3> clipToBand(const std::array<glm::vec3, 8>& c, float minY, float maxY) {
  std::vector<glm::vec3> points;
  points.reserve(32);
  for (const glm::vec3& p : c) {
    if (p.y >= minY && p.y <= maxY) points.push_back(p);
  }
  for (int a = 0; a < 8; ++a) {
    for (int bit : {1, 2, 4}) {
      const int b = a | bit;
      if (b == a) continue;  // each edge once, from the corner without the bit
      const glm::vec3& p = c[static_cast<std::size_t>(a)];
      const glm::vec3& q = c[static_cast<std::size_t>(b)];
      for (float h : {minY, maxY}) {
        if ((p.y - h) * (q.y - h) < 0.0f) points.push_back(p + (q - p) * ((h - p.y) / (q.y - p.y)));
      }
    }
  }
  return points;
}

}  // namespace

ShadowFit::Result ShadowFit::fit(const std::array<glm::vec3, 8>& corners, float minY, float maxY,
                                 const glm::vec3& toLight, int resolution, float casterReach) {
  Result r;
  for (const glm::vec3& p : corners) {
    if (!finite(p)) return r;
  }
  if (!finite(toLight) || glm::length(toLight) < 0.5f || resolution < 1) return r;

  std::vector<glm::vec3> points;
  if (minY <= maxY) points = clipToBand(corners, minY, maxY);
  if (points.empty()) points.assign(corners.begin(), corners.end());

  // Light space: x and y across the light, z towards it.
  const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::mat4 rotation = glm::lookAt(glm::vec3(0.0f), -toLight, up);
  glm::vec3 lo(INFINITY);
  glm::vec3 hi(-INFINITY);
  for (const glm::vec3& p : points) {
    const glm::vec3 q = glm::vec3(rotation * glm::vec4(p, 1.0f));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }

  const float res = static_cast<float>(resolution);
  glm::vec2 half = (glm::vec2(hi) - glm::vec2(lo)) * 0.5f;
  half = glm::max(glm::ceil(half / kSizeStep) * kSizeStep, glm::vec2(kSizeStep));
  const glm::vec2 texel = 2.0f * half / res;
  // The centre on whole texels.
  glm::vec2 centre = (glm::vec2(hi) + glm::vec2(lo)) * 0.5f;
  centre = glm::floor(centre / texel) * texel;

  const float reach = std::max(casterReach, 0.0f);
  const glm::vec3 eye(centre, hi.z + reach);
  const float depth = hi.z + reach - lo.z;
  const glm::mat4 view = glm::translate(glm::mat4(1.0f), -eye) * rotation;
  const glm::mat4 proj = glm::ortho(-half.x, half.x, -half.y, half.y, 0.0f, depth);

  r.valid = true;
  r.lightViewProjection = proj * view;
  r.halfSize = half;
  r.texel = std::max(texel.x, texel.y);
  r.depthRange = depth;
  return r;
}

}  // namespace fw
