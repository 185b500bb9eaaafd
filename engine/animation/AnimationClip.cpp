/*
 * Samples a clip's curves by bone path or index. The caller's time is first brought into the
 * clip's range, then the chosen curve gives the pose. A path or index with no curve yields a
 * default pose.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace fw {

int AnimationClip::findCurve(std::string_view path) const {
  for (std::size_t i = 0; i < curves.size(); ++i) {
    if (curves[i].path == path) return static_cast<int>(i);
  }
  return -1;
}

float AnimationClip::wrapTime(double time, bool looping) const {
  // The negated comparison also catches a NaN length, and the fmod below needs a length above 0.
  if (!(length > 0.0f) || !std::isfinite(time)) return 0.0f;
  if (!looping) return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
  double t = std::fmod(time, static_cast<double>(length));
  // fmod keeps the sign: with length 2, -0.5 stays -0.5 and becomes 1.5 here.
  if (t < 0.0) t += length;
  return static_cast<float>(std::min(t, static_cast<double>(length)));
}

BonePose AnimationClip::sampleCurve(std::size_t index, double time, bool looping) const {
  if (index >= curves.size()) return {};
  return curves[index].sample(wrapTime(time, looping), length, looping);
}

BonePose AnimationClip::sample(std::string_view path, double time) const {
  int i = findCurve(path);
  if (i < 0) return {};
  return sampleCurve(static_cast<std::size_t>(i), time, loop);
}

void AnimationClip::sortKeys() {
  auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  for (BoneCurve& c : curves) {
    std::stable_sort(c.rotation.begin(), c.rotation.end(), byTime);
    std::stable_sort(c.position.begin(), c.position.end(), byTime);
    std::stable_sort(c.scale.begin(), c.scale.end(), byTime);
  }
  std::stable_sort(events.begin(), events.end(), byTime);
}

}  // namespace fw
