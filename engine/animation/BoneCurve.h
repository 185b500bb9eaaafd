#pragma once
// The keyframes of one bone in a clip, addressed by the bone's path below the
// animator's object ("root/Hips/Spine/Chest"; "" is the animator's object
// itself). Each channel is optional; keys are sorted by time. Rotations are
// interpolated by spherical interpolation along the shorter arc, positions
// and scales linearly. Before the first key and after the last a channel
// holds its end value; in a looping clip it instead wraps from the last key
// to the first across the loop point.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/BonePose.h"

namespace fw {

struct BoneCurve {
  struct RotationKey {
    float time;  // seconds
    glm::quat value;
  };
  struct VectorKey {
    float time;  // seconds
    glm::vec3 value;
  };

  std::string path;
  std::vector<RotationKey> rotation;
  std::vector<VectorKey> position;  // scene units, in the parent's space
  std::vector<VectorKey> scale;

  // Channels this curve keys (BonePose::kRotation | kPosition | kScale).
  std::uint8_t channels() const;
  // The pose at `time` seconds of a clip `length` seconds long; `time` must
  // already lie in 0..length (AnimationClip::wrapTime).
  BonePose sample(float time, float length, bool loop) const;
};

}  // namespace fw
