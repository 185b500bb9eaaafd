#pragma once
// A scene control that asks for a rewarded video: its Show operation calls
// the live RewardedVideoController's ShowRewardedVideo (or, with
// `useManager`, the RewardedVideoManager's ShowAd) with `whichReward`.
// Buttons bind to this component on their own object, so the binding holds
// even when the scene's own controller copy gave way to the persistent one.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class RewardedVideoButton : public Component {
 public:
  std::string whichReward = "cash";
  bool useManager = false;

  void Show();

  static void describe(Reflect<RewardedVideoButton>& r);
};

}  // namespace fw
