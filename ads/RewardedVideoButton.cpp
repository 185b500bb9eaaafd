#include "ads/RewardedVideoButton.h"

#include "ads/RewardedVideoController.h"
#include "ads/RewardedVideoManager.h"
#include "engine/core/Log.h"

namespace fw {

void RewardedVideoButton::Show() {
  if (useManager) {
    if (RewardedVideoManager* m = RewardedVideoManager::Instance()) {
      m->ShowAd(whichReward);
      return;
    }
  } else if (RewardedVideoController* c = RewardedVideoController::Instance()) {
    c->ShowRewardedVideo(whichReward);
    return;
  }
  Log::error("ADS", str("RewardedVideoButton: no ", useManager ? "RewardedVideoManager" : "RewardedVideoController",
                        " in this run; no video for \"", whichReward, "\""));
}

void RewardedVideoButton::describe(Reflect<RewardedVideoButton>& r) {
  r.field("whichReward", &RewardedVideoButton::whichReward);
  r.field("useManager", &RewardedVideoButton::useManager);
  r.method("Show", &RewardedVideoButton::Show);
}

}  // namespace fw
