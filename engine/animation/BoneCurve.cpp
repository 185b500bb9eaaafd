#include "engine/animation/BoneCurve.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// Spherical interpolation along the shorter arc. Keys a few hundredths of a
// degree apart interpolate linearly (the same to float precision).
glm::quat slerpShortest(const glm::quat& a, glm::quat b, float u) {
  // A bone held still between two keys (most of a person's, in most clips):
  // the blend below would give exactly this, without the trigonometry.
  if (a == b) return glm::normalize(a);
  float d = glm::dot(a, b);
  if (d < 0.0f) {
    b = -b;
    d = -d;
  }
  if (d > 0.9999995f) return glm::normalize(a + (b - a) * u);
  const float angle = std::acos(std::min(d, 1.0f));
  const float inverseSin = 1.0f / std::sqrt(1.0f - d * d);
  const float wa = std::sin((1.0f - u) * angle) * inverseSin;
  const float wb = std::sin(u * angle) * inverseSin;
  return glm::normalize(a * wa + b * wb);
}

glm::vec3 lerpVec(const glm::vec3& a, const glm::vec3& b, float u) { return a + (b - a) * u; }

// Value of sorted `keys` at `time`; `mix(a, b, u)` interpolates two values.
template <typename Key, typename Mix>
auto sampleKeys(const std::vector<Key>& keys, float time, float length, bool loop, Mix mix) {
  const Key& first = keys.front();
  const Key& last = keys.back();
  if (keys.size() == 1) return first.value;
  if (time < first.time || time > last.time) {
    // The stretch across the loop point, from the last key to the first one
    // of the next pass.
    float span = (length - last.time) + first.time;
    if (!loop || !(span > 1e-6f)) return time < first.time ? first.value : last.value;
    float into = time > last.time ? time - last.time : time + (length - last.time);
    return mix(last.value, first.value, std::clamp(into / span, 0.0f, 1.0f));
  }
  auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  if (after == keys.end()) return last.value;
  const Key& b = *after;
  const Key& a = *(after - 1);
  float span = b.time - a.time;
  float u = span > 1e-9f ? (time - a.time) / span : 1.0f;
  return mix(a.value, b.value, std::clamp(u, 0.0f, 1.0f));
}

}  // namespace

std::uint8_t BoneCurve::channels() const {
  std::uint8_t c = 0;
  if (!rotation.empty()) c |= BonePose::kRotation;
  if (!position.empty()) c |= BonePose::kPosition;
  if (!scale.empty()) c |= BonePose::kScale;
  return c;
}

BonePose BoneCurve::sample(float time, float length, bool loop) const {
  BonePose p;
  if (!rotation.empty()) {
    p.rotation = sampleKeys(rotation, time, length, loop, slerpShortest);
    p.channels |= BonePose::kRotation;
  }
  if (!position.empty()) {
    p.position = sampleKeys(position, time, length, loop, lerpVec);
    p.channels |= BonePose::kPosition;
  }
  if (!scale.empty()) {
    p.scale = sampleKeys(scale, time, length, loop, lerpVec);
    p.channels |= BonePose::kScale;
  }
  return p;
}

}  // namespace fw
