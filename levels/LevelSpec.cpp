#include "levels/LevelSpec.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

float LevelSpec::length() const {
  float total = 0.0f;
  for (const Segment& s : track) total += s.length;
  return total;
}

LevelSpec::Surface LevelSpec::surfaceAt(float distance) const {
  Surface out;
  if (track.empty()) return out;
  float left = std::clamp(distance, 0.0f, length());
  glm::vec3 p(0.0f);
  for (std::size_t i = 0; i < track.size(); ++i) {
    const Segment& s = track[i];
    const float along = std::min(left, s.length);
    const float a = s.slope * kDegToRad;
    const bool last = i + 1 == track.size();
    if (left <= s.length || last) {
      out.point = p + glm::vec3(0.0f, along * std::sin(a), along * std::cos(a));
      out.slope = s.slope;
      out.width = s.width;
      out.gap = s.gap;
      out.segment = static_cast<int>(i);
      return out;
    }
    p += glm::vec3(0.0f, s.length * std::sin(a), s.length * std::cos(a));
    left -= s.length;
  }
  return out;
}

float LevelSpec::distanceAt(float z) const {
  float travelled = 0.0f;
  float z0 = 0.0f;
  for (std::size_t i = 0; i < track.size(); ++i) {
    const Segment& s = track[i];
    const float c = std::cos(s.slope * kDegToRad);
    const float depth = s.length * c;
    if (z <= z0 + depth || i + 1 == track.size()) {
      return std::clamp(travelled + std::max(z - z0, 0.0f) / c, 0.0f, length());
    }
    z0 += depth;
    travelled += s.length;
  }
  return 0.0f;
}

float LevelSpec::lowestSurface() const {
  float y = 0.0f, low = 0.0f;
  for (const Segment& s : track) {
    y += s.length * std::sin(s.slope * kDegToRad);
    low = std::min(low, y);
  }
  return low;
}

float LevelSpec::highestSurface() const {
  float y = 0.0f, high = 0.0f;
  for (const Segment& s : track) {
    y += s.length * std::sin(s.slope * kDegToRad);
    high = std::max(high, y);
  }
  return high;
}

}  // namespace fw
