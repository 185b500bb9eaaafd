#pragma once
// Plays a recorded scripted rider back: while a replay plays (RideRecorder),
// each frame's update writes the recorded assist record into the input hub
// and merges it, as the autopilot or a drive script did in that frame. The
// program creates it where it would have created the scripted rider, so it
// updates in the same place of the frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class controlHub;

class ReplayDriver : public Component {
 public:
  void update() override;

  static void describe(Reflect<ReplayDriver>&) {}

 private:
  Ref<controlHub> hub_;
};

}  // namespace fw
