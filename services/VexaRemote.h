#pragma once
// Copies the engine remote settings into the ad record each time they load.
// From its creation it listens for the settings' completion report; each
// report copies every known key, in a fixed order, into the record, reading
// each with the field's current value as default, so an absent key (or one
// holding a value of the wrong type, logged by the settings) leaves its
// field as it was. Keys: see README "Remote settings".
//
// After the copy, a banner size that a remote switch turned off is hidden if
// it is showing. A failure (no record) is logged and ends the copy.
//
// Identifiers copied here are opaque keys into the ad inventory, and
// LevelString / ModeString only name keys the placements read.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class VexaRemote : public Component {
 public:
  // Our own key next to the record's: the interstitial cool-down, in seconds.
  static constexpr const char* kCooldownKey = "interstitialCooldownSeconds";

  void HandleRemoteSettings(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);

  void awake() override;
  void onDestroy() override;

  static void describe(Reflect<VexaRemote>& r);

 private:
  int listener_ = 0;
};

}  // namespace fw
