#pragma once
// Remote configuration values the ride consults without including
// services/: whether the time-trial respawn panel offers a rewarded video
// (`isRespawnOnRewarded`). The services folder connects its reader
// (FirebaseRemote::respawnOnRewarded) when it registers its components.
//
// Unconnected, respawnOnRewarded() answers false, the value's own default.
namespace fw {

class RemoteSwitches {
 public:
  using Reader = bool (*)();

  static void connectRespawnOnRewarded(Reader reader);
  static bool respawnOnRewarded();
};

}  // namespace fw
