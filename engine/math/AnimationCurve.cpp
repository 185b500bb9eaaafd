/*
 * Stores keys cleaned and sorted by setKeys, which evaluate relies on to find the segment around a
 * time and blend its two ends.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace fw {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) { setKeys(std::move(keys)); }

void AnimationCurve::setKeys(std::vector<CurveKey> keys) {
  // A NaN time would break the ordering the sort needs.
  keys.erase(std::remove_if(keys.begin(), keys.end(),
                            [](const CurveKey& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); }),
             keys.end());
  // Stable, so keys sharing a time keep their given order and can form a step.
  std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // From (0, 1) to (2, 5) the slope is 2. Equal times would divide by zero.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time || keys_.size() == 1) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // For t strictly between the end keys, both neighbours exist.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
  const CurveKey& b = *it;
  const CurveKey& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  float u = (t - a.time) / dt;
  float u2 = u * u, u3 = u2 * u;
  float h00 = 2 * u3 - 3 * u2 + 1;
  float h10 = u3 - 2 * u2 + u;
  float h01 = -2 * u3 + 3 * u2;
  float h11 = u3 - u2;
  // Tangents are per unit of time while u runs 0..1, hence the dt factors.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace fw
