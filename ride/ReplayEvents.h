#pragma once
// Plays a time trial's recorded offers back: while a replay plays
// (RideRecorder), each frame's update grants the respawns and the extra
// time the recording took at that frame, as the panel's button, the
// rewarded video or the autopilot did in the ride's update. Nothing is paid
// (the recording paid). An offer the replayed ride does not hold open at
// that frame (no respawn panel armed, no clock) cannot be taken: the
// playback reports it as a difference and the ride goes on without it.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class ReplayEvents : public Component {
 public:
  void update() override;

  static void describe(Reflect<ReplayEvents>&) {}
};

}  // namespace fw
