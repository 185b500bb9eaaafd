#pragma once
// The game's three remote configuration values, held for the rest of the
// game to consult: isShortLevels, isNameOld and isRespawnOnRewarded (the
// time-trial respawn panel offers its video only when the last is true; read
// it through respawnOnRewarded()). The other two have no reader.
//
// At creation the first FirebaseRemote becomes Instance and survives scene
// loads (a later copy destroys its own object), then: the client's
// dependency check; on "available" the fields' current values are
// registered as the in-app defaults and a fetch with cache expiry 0 starts;
// its completion, on the main thread and only while this component lives,
// logs the outcome and, on success, activates the fetched values and then
// copies them into the fields (GetData). One attempt per run; a failure
// leaves the fields as they were. The check's answer is handed to the main
// thread before the defaults are read, so the fields are touched by the
// main thread only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace fw {

class FirebaseRemote : public Component {
 public:
  bool isShortLevels = true;
  bool isNameOld = true;
  bool isRespawnOnRewarded = false;
  std::string app;  // the client's application handle, set when its dependencies are available

  static FirebaseRemote* Instance();
  // isRespawnOnRewarded of the live component; false (its default) when there is none.
  static bool respawnOnRewarded();

  void StartFireBase();
  void SaveDefaultValuesToFireBase();
  void FetchDataAsync();
  void FetchComplete(const RemoteConfig::FetchTask& fetchTask);
  void GetData();

  void awake() override;
  void onDestroy() override;

  static void describe(Reflect<FirebaseRemote>& r);

 private:
  static Ref<FirebaseRemote> instance_;
};

}  // namespace fw
