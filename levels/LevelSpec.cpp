/*
 * Answers geometric questions about a level's track by walking its segments from the origin and
 * adding up length, heading and height. surfaceAt is the core: it turns a distance into a surface
 * point by way of advance and bankAt, and Surface then derives direction vectors from the angles
 * it was given. locate goes the other way, from a point to a distance and a sideways offset, using
 * distanceAt on a straight track and a search over surfaceAt on a turning one. Nothing is cached,
 * so a query walks the segments again.
 */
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

namespace {

// Where `along` m of a segment that starts at heading `h0` (radians) leads
// from its start: a straight run, or an arc when the heading changes by
// `turn` (radians) over the segment's `length`.
glm::vec3 advance(float along, float length, float slopeRad, float h0, float turn) {
  // The arc is solved in the level plane, so the slope is taken out first; height grows evenly
  // with `along` whether or not the segment turns.
  const float level = along * std::cos(slopeRad);  // m covered on the level
  const float rise = along * std::sin(slopeRad);
  // The arc formula divides by k, which goes to zero with the turn, so nearly straight segments
  // take the plain line instead.
  if (std::fabs(turn) < 1e-5f || length <= 0.0f) {
    return glm::vec3(level * std::sin(h0), rise, level * std::cos(h0));
  }
  const float k = turn / (length * std::cos(slopeRad));  // radians per level metre
  const float h1 = h0 + k * level;
  // Integral of (sin h, cos h) over the level distance. For 10 m level turning 90 degrees from
  // heading 0, k is 0.157 and both x and z come to 1 / k = 6.37 m.
  return glm::vec3((std::cos(h0) - std::cos(h1)) / k, rise, (std::sin(h1) - std::sin(h0)) / k);
}

}  // namespace

glm::vec3 LevelSpec::Surface::forward() const {
  const float h = heading * kDegToRad, a = slope * kDegToRad;
  return glm::vec3(std::cos(a) * std::sin(h), std::sin(a), std::cos(a) * std::cos(h));
}

glm::vec3 LevelSpec::Surface::right() const {
  const float h = heading * kDegToRad;
  return glm::vec3(std::cos(h), 0.0f, -std::sin(h));
}

glm::vec3 LevelSpec::Surface::across() const {
  if (bank == 0.0f) return right();
  // The level right, turned down about the forward direction by the bank.
  const float b = bank * kDegToRad;
  const glm::vec3 f = forward();
  const glm::vec3 r = right();
  const glm::vec3 up = glm::cross(f, r);  // the surface's up (r and f are square)
  // Rolling keeps the vector at unit length, so an offset multiplied by it stays in metres
  // measured on the banked surface.
  return r * std::cos(b) - up * std::sin(b);
}

glm::vec3 LevelSpec::Surface::beside(float offset, float lift) const {
  return point + across() * offset + glm::vec3(0.0f, lift, 0.0f);
}

float LevelSpec::bankAt(std::size_t index, float along) const {
  if (index >= track.size()) return 0.0f;
  const float own = track[index].bank;
  // The first segment eases from level, as if a flat one came before it.
  const float before = index > 0 ? track[index - 1].bank : 0.0f;
  if (own == before) return own;
  const float ease = std::min(kBankEase, track[index].length / 2.0f);
  const float t = std::clamp(along / ease, 0.0f, 1.0f);
  // Smoothstep, with no kink at either end. From 0 to 10 degrees over 8 m, 2 m in gives 1.56 and 4
  // m in gives 5.
  return before + (own - before) * t * t * (3.0f - 2.0f * t);
}

LevelSpec::Surface LevelSpec::surfaceAt(float distance) const {
  Surface out;
  if (track.empty()) return out;
  float left = std::clamp(distance, 0.0f, length());
  glm::vec3 p(0.0f);
  float heading = 0.0f;  // radians
  for (std::size_t i = 0; i < track.size(); ++i) {
    const Segment& s = track[i];
    const float along = std::min(left, s.length);
    const float a = s.slope * kDegToRad;
    const float turn = s.turn * kDegToRad;
    const bool last = i + 1 == track.size();
    // A distance exactly on a seam belongs to the earlier segment. `last` catches a remainder that
    // rounding has left slightly over the final length. With segments of 10 m and 5 m, distance 12
    // ends 2 m into the second.
    if (left <= s.length || last) {
      out.point = p + advance(along, s.length, a, heading, turn);
      out.slope = s.slope;
      out.width = s.width;
      out.gap = s.gap;
      out.segment = static_cast<int>(i);
      out.heading = (heading + turn * along / s.length) / kDegToRad;
      out.bank = bankAt(i, along);
      return out;
    }
    p += advance(s.length, s.length, a, heading, turn);
    heading += turn;
    left -= s.length;
  }
  return out;
}

bool LevelSpec::turns() const {
  return std::any_of(track.begin(), track.end(), [](const Segment& s) { return s.turn != 0.0f; });
}

LevelSpec::Place LevelSpec::locate(const glm::vec3& point) const {
  Place out;
  if (track.empty()) return out;
  // Without turns x is already the sideways offset and z alone fixes the distance, so the search
  // is skipped.
  if (!turns()) {
    out.distance = distanceAt(point.z);
    out.lateral = point.x;
    return out;
  }
  // Coarse: the nearest centre-line sample 1 m apart (measured level);
  // fine: along that sample's tangent.
  const float total = length();
  float best = 0.0f, bestD2 = 1e30f;
  // The extra half metre lets a last sample land past the end, where surfaceAt clamps it: a 10.6 m
  // track is also sampled at 11, stored as 10.6.
  for (float d = 0.0f; d <= total + 0.5f; d += 1.0f) {
    const glm::vec3 c = surfaceAt(d).point;
    const float dx = point.x - c.x, dz = point.z - c.z;
    // Height counts at half its distance, so where the track passes over itself the level nearer
    // in height wins, while a jump above the track hardly moves the result.
    const float d2 = dx * dx + dz * dz + 0.25f * (point.y - c.y) * (point.y - c.y);
    if (d2 < bestD2) {
      bestD2 = d2;
      best = std::min(d, total);
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    const Surface s = surfaceAt(best);
    const glm::vec3 f = s.forward();
    const glm::vec3 flat = glm::normalize(glm::vec3(f.x, 0.0f, f.z));
    const glm::vec3 delta = point - s.point;
    // The step along the tangent is measured level; dividing by the slope's cosine makes it metres
    // along the surface. The 0.1 floor bounds the step on very steep slopes.
    const float along =
        glm::dot(glm::vec3(delta.x, 0.0f, delta.z), flat) / std::max(std::cos(s.slope * kDegToRad), 0.1f);
    best = std::clamp(best + along, 0.0f, total);
  }
  const Surface s = surfaceAt(best);
  out.distance = best;
  out.lateral = glm::dot(point - s.point, s.right());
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
      // Depth in z shrinks with the slope: on a 10 m segment at 60 degrees, 2.5 m of z is 5 m of
      // travel. Points before the start give 0, and those past the end give the full length.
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
    // Height is linear within a segment, so checking the segment ends is enough. The start at 0
    // counts too, so the result is at most 0.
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
