#pragma once
// Keyframed motion of a skeleton: per-bone curves by bone path, a length, a
// loop flag and events on the time line. Clips come from the loader
// (AnimationLoader, format there) or are built in code; once shared with an
// animator a clip is treated as immutable, so one clip serves any number of
// animators and the scene loader's worker thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/BoneCurve.h"
#include "engine/animation/BonePose.h"

namespace fw {

class AnimationClip {
 public:
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<BoneCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  // Index of the curve for `path`, or -1.
  int findCurve(std::string_view path) const;
  // `time` seconds mapped into 0..length: wrapped when looping, clamped when not.
  float wrapTime(double time, bool looping) const;
  // Curve `index` at `time` seconds of playback (wrapped or clamped as `looping`).
  BonePose sampleCurve(std::size_t index, double time, bool looping) const;
  // The bone at `path` at `time` seconds, with the clip's own loop flag; no
  // channels when the clip does not key that bone.
  BonePose sample(std::string_view path, double time) const;
  // Sorts keys and events by time (code-built clips; the loader does it).
  void sortKeys();
};

}  // namespace fw
