/*
 * Turns a blend tree's input point into one weight per child. computeWeights zeroes the output,
 * settles the empty and single-child cases, then hands over to the helper for the tree's type; the
 * helpers rely on that zeroed, child-sized array and may write just the children that take part.
 * The freeform helpers score a child against its rivals and need normalizeWeights to finish, while
 * the 1D and simple directional ones reach a sum of 1 themselves.
 */
#include "engine/animation/BlendTree.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace fw {

namespace {

constexpr float kEpsilon = 1e-5f;
// Weight of the angular part against the radial part of the polar gradient
// bands: 2 makes a quarter turn count about as much as doubling the speed.
constexpr float kDirectionScale = 2.0f;

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Counter-clockwise angle from `a` to `b`, in 0..2π.
float ccwAngle(float a, float b) {
  float d = b - a;
  while (d < 0.0f) d += glm::two_pi<float>();
  while (d >= glm::two_pi<float>()) d -= glm::two_pi<float>();
  return d;
}

// Scales the weights to sum to 1. When they sum to almost nothing, the child closest in plain x/y
// distance takes over, even for the polar bands, and a tie goes to the earlier child. Needs at
// least one child, because w[best] is written unchecked.
void normalizeWeights(std::vector<float>& w, const std::vector<BlendTreeChild>& children, glm::vec2 input) {
  float sum = 0.0f;
  for (float x : w) sum += x;
  if (sum > kEpsilon) {
    for (float& x : w) x /= sum;
    return;
  }
  // Nothing claims the input: the nearest child takes it all.
  std::size_t best = 0;
  float bestDist = INFINITY;
  for (std::size_t i = 0; i < children.size(); ++i) {
    float d = glm::length(children[i].position - input);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  std::fill(w.begin(), w.end(), 0.0f);
  w[best] = 1.0f;
}

// Finds the greatest threshold at or below x and the smallest at or above it, so children need not
// be sorted; among equal thresholds the first wins. With thresholds 0, 2 and 6 and x = 3, u is (3
// - 2) / (6 - 2) = 0.25, so the child at 2 gets 0.75 and the one at 6 gets 0.25.
void weights1D(const std::vector<BlendTreeChild>& c, float x, std::vector<float>& w) {
  int below = -1;
  int above = -1;
  for (std::size_t i = 0; i < c.size(); ++i) {
    float t = c[i].threshold;
    if (t <= x && (below < 0 || t > c[static_cast<std::size_t>(below)].threshold)) below = static_cast<int>(i);
    if (t >= x && (above < 0 || t < c[static_cast<std::size_t>(above)].threshold)) above = static_cast<int>(i);
  }
  if (below < 0) {
    w[static_cast<std::size_t>(above)] = 1.0f;
  } else if (above < 0 || above == below) {
    w[static_cast<std::size_t>(below)] = 1.0f;
  } else {
    float lo = c[static_cast<std::size_t>(below)].threshold;
    float hi = c[static_cast<std::size_t>(above)].threshold;
    float u = hi - lo > kEpsilon ? (x - lo) / (hi - lo) : 0.0f;
    w[static_cast<std::size_t>(below)] = 1.0f - u;
    w[static_cast<std::size_t>(above)] = u;
  }
}

void weightsSimpleDirectional(const std::vector<BlendTreeChild>& c, glm::vec2 p, std::vector<float>& w) {
  int centre = -1;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (glm::length(c[i].position) < kEpsilon) {
      centre = static_cast<int>(i);
      break;
    }
  }
  const bool hasCentre = centre >= 0;
  // An input at the origin has no usable angle, so it has to be settled before the search by
  // direction.
  if (glm::length(p) < kEpsilon) {
    if (hasCentre) {
      w[static_cast<std::size_t>(centre)] = 1.0f;
    } else {
      std::fill(w.begin(), w.end(), 1.0f / static_cast<float>(c.size()));
    }
    return;
  }
  // The directional children nearest the input's angle on either side.
  const float angle = std::atan2(p.y, p.x);
  int before = -1, after = -1;
  float beforeGap = INFINITY, afterGap = INFINITY;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (static_cast<int>(i) == centre) continue;
    float a = std::atan2(c[i].position.y, c[i].position.x);
    float gapBefore = ccwAngle(a, angle);  // child lies this far clockwise of the input
    float gapAfter = ccwAngle(angle, a);   // child lies this far counter-clockwise
    if (gapBefore < beforeGap) {
      beforeGap = gapBefore;
      before = static_cast<int>(i);
    }
    if (gapAfter < afterGap) {
      afterGap = gapAfter;
      after = static_cast<int>(i);
    }
  }
  if (before < 0) {  // only a centre child
    w[static_cast<std::size_t>(centre)] = 1.0f;
    return;
  }
  auto single = [&](int i) {
    // One direction carries the input: its share grows with the projection.
    glm::vec2 q = c[static_cast<std::size_t>(i)].position;
    float share = std::clamp(glm::dot(p, q) / glm::dot(q, q), 0.0f, 1.0f);
    if (!hasCentre) share = 1.0f;
    w[static_cast<std::size_t>(i)] = share;
    if (hasCentre) w[static_cast<std::size_t>(centre)] = 1.0f - share;
  };
  // A lone directional child is found by both searches and would give a determinant of zero below;
  // an input lying on a child's direction needs no partner either.
  if (before == after || beforeGap < kEpsilon) {
    single(before);
    return;
  }
  if (afterGap < kEpsilon) {
    single(after);
    return;
  }
  if (beforeGap + afterGap >= glm::pi<float>() - kEpsilon) {
    // The two neighbours do not enclose the input within a half turn: the
    // nearer one by angle takes it.
    single(beforeGap <= afterGap ? before : after);
    return;
  }
  // p = wa·a + wb·b for the two neighbours a and b.
  glm::vec2 a = c[static_cast<std::size_t>(before)].position;
  glm::vec2 b = c[static_cast<std::size_t>(after)].position;
  // The gap test above keeps b less than a half turn counter-clockwise of a, so det is positive.
  // For a = (1, 0), b = (0, 1) and p = (0.25, 0.5), wa is 0.25 and wb 0.5; a centre child takes
  // the missing 0.25, and without one they scale to 1/3 and 2/3.
  float det = cross2(a, b);
  float wa = cross2(p, b) / det;
  float wb = cross2(a, p) / det;
  wa = std::max(wa, 0.0f);
  wb = std::max(wb, 0.0f);
  float sum = wa + wb;
  if (hasCentre && sum < 1.0f) {
    w[static_cast<std::size_t>(centre)] = 1.0f - sum;
  } else if (sum > kEpsilon) {
    wa /= sum;
    wb /= sum;
  }
  w[static_cast<std::size_t>(before)] += wa;
  w[static_cast<std::size_t>(after)] += wb;
}

void weightsFreeformCartesian(const std::vector<BlendTreeChild>& c, glm::vec2 p, std::vector<float>& w) {
  for (std::size_t i = 0; i < c.size(); ++i) {
    float wi = 1.0f;
    for (std::size_t j = 0; j < c.size(); ++j) {
      if (i == j) continue;
      glm::vec2 ij = c[j].position - c[i].position;
      float len2 = glm::dot(ij, ij);
      if (len2 < kEpsilon * kEpsilon) continue;
      // Falls from 1 at child i to 0 at child j along the line between them, and the lowest value
      // over the rivals is kept. With two children at x = 0 and 2 and p at 0.5, they get 0.75 and
      // 0.25.
      float h = 1.0f - glm::dot(p - c[i].position, ij) / len2;
      wi = std::min(wi, std::max(h, 0.0f));
    }
    w[i] = wi;
  }
  normalizeWeights(w, c, p);
}

void weightsFreeformDirectional(const std::vector<BlendTreeChild>& c, glm::vec2 p, std::vector<float>& w) {
  const float r = glm::length(p);
  for (std::size_t i = 0; i < c.size(); ++i) {
    const glm::vec2 pi = c[i].position;
    const float ri = glm::length(pi);
    float wi = 1.0f;
    for (std::size_t j = 0; j < c.size(); ++j) {
      if (i == j) continue;
      const glm::vec2 pj = c[j].position;
      const float rj = glm::length(pj);
      const float mean = 0.5f * (ri + rj);
      if (mean < kEpsilon) continue;
      // Angles only mean something between two directions; a child at the
      // centre bands radially.
      float angleIJ = 0.0f;
      float angleIP = 0.0f;
      if (ri > kEpsilon && rj > kEpsilon) {
        float crossIJ = cross2(pi, pj);
        angleIJ = std::atan2(std::fabs(crossIJ), glm::dot(pi, pj));
        if (r > kEpsilon) {
          float crossIP = cross2(pi, p);
          angleIP = std::atan2(std::fabs(crossIP), glm::dot(pi, p));
          // Both angles are unsigned until here. A turn from i away from j becomes negative, so it
          // does not count as progress toward j; when i and j are in line neither side is favoured
          // and the sign stays positive.
          if (std::fabs(crossIJ) > kEpsilon && (crossIP < 0.0f) != (crossIJ < 0.0f)) angleIP = -angleIP;
        }
      }
      // Dividing by the pair's mean radius makes the radial part a relative difference in speed.
      // For children (1, 0) and (0, 1) and an input of length 1 at 45 degrees, bandIJ is (0, π)
      // and bandIP (0, π/2), so h is 0.5.
      glm::vec2 bandIJ((rj - ri) / mean, angleIJ * kDirectionScale);
      glm::vec2 bandIP((r - ri) / mean, angleIP * kDirectionScale);
      float len2 = glm::dot(bandIJ, bandIJ);
      if (len2 < kEpsilon * kEpsilon) continue;
      float h = 1.0f - glm::dot(bandIP, bandIJ) / len2;
      wi = std::min(wi, std::max(h, 0.0f));
    }
    w[i] = wi;
  }
  normalizeWeights(w, c, p);
}

}  // namespace

void BlendTree::computeWeights(glm::vec2 input, std::vector<float>& weights) const {
  weights.assign(children.size(), 0.0f);
  if (children.empty()) return;
  // Must come before the helpers: with a NaN, weights1D would match no threshold on either side
  // and index with -1.
  if (!std::isfinite(input.x)) input.x = 0.0f;
  if (!std::isfinite(input.y)) input.y = 0.0f;
  if (children.size() == 1) {
    weights[0] = 1.0f;
    return;
  }
  switch (type) {
    case BlendTreeType::Simple1D: weights1D(children, input.x, weights); break;
    case BlendTreeType::SimpleDirectional2D: weightsSimpleDirectional(children, input, weights); break;
    case BlendTreeType::FreeformDirectional2D: weightsFreeformDirectional(children, input, weights); break;
    case BlendTreeType::FreeformCartesian2D: weightsFreeformCartesian(children, input, weights); break;
  }
}

}  // namespace fw
