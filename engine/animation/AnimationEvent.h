#pragma once
// A call placed on a clip's time line: when playback crosses `time` the
// animator calls the bindable operation `functionName` on every component of
// its object that has one, with `arg` (nothing, bool, int, float or string).
#include <string>

#include "engine/core/Arg.h"

namespace fw {

struct AnimationEvent {
  float time = 0.0f;  // seconds from the clip's start, 0..length
  std::string functionName;
  Arg arg;
};

}  // namespace fw
