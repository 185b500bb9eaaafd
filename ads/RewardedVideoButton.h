#pragma once
// A scene control that asks for a rewarded video: its Show operation calls
// the live RewardedVideoController's ShowRewardedVideo (or, with
// `useManager`, the RewardedVideoManager's ShowAd) with `whichReward`.
// Buttons bind to this component on their own object, so the binding holds
// even when the scene's own controller copy gave way to the persistent one.
//
// For a show it asked the controller for, the button raises its own scene
// events when that show ends: onGranted (the video was watched to its end)
// or onDenied (skipped, failed, closed early). Each ask raises at most one
// of them, once, so a scene binds a reward (a respawn, extra time) to
// onGranted without filtering reward names. A show that never started
// (nothing loaded, videos switched off) raises nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SceneEvent.h"

namespace fw {

class RewardedVideoController;

class RewardedVideoButton : public Component {
 public:
  std::string whichReward = "cash";
  bool useManager = false;
  SceneEvent onGranted;
  SceneEvent onDenied;

  void Show();
  // True while a show this button asked for is on.
  bool waiting() const { return waiting_; }

  void onDestroy() override;

  static void describe(Reflect<RewardedVideoButton>& r);

 private:
  void listen(RewardedVideoController& c);
  void answer(const std::string& name, bool granted);

  Ref<RewardedVideoController> heard_;  // the controller whose events this button listens to
  SceneEvent::ListenerId grantedId_ = 0;
  SceneEvent::ListenerId deniedId_ = 0;
  bool waiting_ = false;
};

}  // namespace fw
