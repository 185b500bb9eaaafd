#pragma once
// The "Replay" line drawn over a ride that plays a recording (RideRecorder
// makes it when a playback starts): the speed and the viewer's keys for
// `freewheel --replay`, or the way back to the menu for a ride watched from
// the level screen. Drawing only: it reads nothing the ride uses.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class ReplayBadge : public Component {
 public:
  void onGUI() override;

  // The line for these viewer settings.
  static std::string line(bool watching, double speed);

  static void describe(Reflect<ReplayBadge>&) {}
};

}  // namespace fw
