#pragma once
// A state of a layer's state machine: a clip or a blend tree played at a
// speed (optionally multiplied by a float parameter), looping or holding its
// last pose.
#include <optional>
#include <string>

#include "engine/animation/BlendTree.h"

namespace fw {

struct AnimatorState {
  std::string name;
  int clip = -1;                       // controller clip slot, when there is no blend tree
  std::optional<BlendTree> blendTree;  // the motion, when set
  float speed = 1.0f;                  // playback rate; negative plays backwards
  int speedParameter = -1;             // float parameter multiplying `speed`, or -1
  bool loop = true;
};

}  // namespace fw
