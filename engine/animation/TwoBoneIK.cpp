/*
 * Bends a limb toward a goal by setting world rotations only; bone lengths are measured from the
 * current pose. solve first places the joint with the law of cosines, turns the upper bone to it,
 * then turns the lower bone toward the reachable target, and last blends the end bone's rotation.
 * The order matters because each turn carries the bones below it along. fromTo supplies both
 * swings, and perpendicular supplies an axis where the geometry gives none.
 */
#include "engine/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Transform.h"

namespace fw {

namespace {

constexpr float kEpsilon = 1e-6f;  // scene units

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

glm::vec3 TwoBoneIK::perpendicular(const glm::vec3& v) {
  // The Y axis serves unless v lies within about 26 degrees of it (|y| of 0.9 or more), where the
  // cross product would shrink toward zero.
  glm::vec3 other = std::fabs(v.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(glm::cross(v, other));
}

glm::quat TwoBoneIK::fromTo(const glm::vec3& from, const glm::vec3& to) {
  float lf = glm::length(from), lt = glm::length(to);
  // The negated comparisons also catch NaN lengths, which a plain "<=" would let through.
  if (!(lf > kEpsilon) || !(lt > kEpsilon) || !std::isfinite(lf) || !std::isfinite(lt)) return glm::quat(1, 0, 0, 0);
  glm::vec3 u = from / lf, v = to / lt;
  float d = glm::dot(u, v);
  if (d > 1.0f - 1e-7f) return glm::quat(1, 0, 0, 0);
  // For opposite directions both 1 + d and the cross product vanish, so the formula below would
  // have nothing to normalize.
  if (d < -1.0f + 1e-6f) return glm::angleAxis(glm::pi<float>(), perpendicular(u));
  glm::vec3 axis = glm::cross(u, v);
  // Adding 1 to the dot product yields the half angle without trigonometry: X onto Y gives (w 1, z
  // 1), normalized to 0.707 each, a 90 degree turn about Z.
  return glm::normalize(glm::quat(1.0f + d, axis.x, axis.y, axis.z));
}

void TwoBoneIK::solve(Transform& upper, Transform& lower, Transform& end, const Goal& goal) {
  const float posW = std::clamp(goal.positionWeight, 0.0f, 1.0f);
  const float rotW = std::clamp(goal.rotationWeight, 0.0f, 1.0f);
  if (posW > 0.0f && finite(goal.position)) {
    const glm::vec3 a = upper.position();
    const glm::vec3 b = lower.position();
    const glm::vec3 c = end.position();
    const float l1 = glm::length(b - a);
    const float l2 = glm::length(c - b);
    // The weight moves the target, not the resulting rotations: at 0.5 the limb is solved for the
    // point halfway to the goal.
    const glm::vec3 target = c + (goal.position - c) * posW;
    const glm::vec3 toTarget = target - a;
    const float distance = glm::length(toTarget);
    if (l1 > kEpsilon && l2 > kEpsilon && distance > kEpsilon && std::isfinite(distance)) {
      const glm::vec3 dir = toTarget / distance;
      // Bones of 3 and 2 can span 1 to 5, so a target 7 away is solved at 5. The epsilon keeps the
      // division by reach valid when both bones are equally long.
      const float reach = std::clamp(distance, std::max(std::fabs(l1 - l2), kEpsilon), l1 + l2);
      // Which way the joint bends: toward the hint, else where it is now.
      auto across = [&](const glm::vec3& p) { return (p - a) - dir * glm::dot(p - a, dir); };
      glm::vec3 pole = b;
      const float hintW = std::clamp(goal.hintWeight, 0.0f, 1.0f);
      if (hintW > 0.0f && finite(goal.hint)) pole = b + (goal.hint - b) * hintW;
      glm::vec3 bend = across(pole);
      // A pole on the line to the target gives no bend direction, so the current joint, then the
      // current end, then an arbitrary perpendicular stand in.
      if (glm::length(bend) < kEpsilon * 10.0f) bend = across(b);
      if (glm::length(bend) < kEpsilon * 10.0f) bend = across(c);
      bend = glm::length(bend) < kEpsilon * 10.0f ? perpendicular(dir) : glm::normalize(bend);
      // Law of cosines: the joint lies `along` down the line to the target
      // and `out` away from it.
      const float along = (l1 * l1 - l2 * l2 + reach * reach) / (2.0f * reach);
      // Two bones of 5 with a reach of 8 give along = 4 and out = 3. At full stretch rounding can
      // push the difference below zero, hence the max before the root.
      const float out = std::sqrt(std::max(l1 * l1 - along * along, 0.0f));
      const glm::vec3 joint = a + dir * along + bend * out;
      upper.setRotation(fromTo(b - a, joint - a) * upper.rotation());
      // Turning the upper bone has moved the joint and the end, so both are read again; b and c
      // are stale here.
      const glm::vec3 jointNow = lower.position();
      const glm::vec3 endNow = end.position();
      const glm::vec3 endTarget = a + dir * reach;
      lower.setRotation(fromTo(endNow - jointNow, endTarget - jointNow) * lower.rotation());
    }
  }
  if (rotW > 0.0f) {
    glm::quat goalRotation = goal.rotation;
    float len = glm::length(goalRotation);
    if (len > kEpsilon && std::isfinite(len)) {
      goalRotation /= len;
      glm::quat now = end.rotation();
      // A quaternion and its negative are the same rotation; matching signs makes the blend take
      // the shorter arc.
      if (glm::dot(now, goalRotation) < 0.0f) goalRotation = -goalRotation;
      end.setRotation(glm::normalize(glm::slerp(now, goalRotation, rotW)));
    }
  }
}

}  // namespace fw
