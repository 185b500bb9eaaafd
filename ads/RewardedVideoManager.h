#pragma once
// Rewarded videos through the first ad network's older rewarded interface
// (the one RewardBasedVideoAd of the application) and the Vexa network's
// show-and-listen interface; persistent, one per run.
//
// ShowAd(whichReward) stores the name under "Reward" (a record of the last
// ask), logs "VideoIsStarted" and shows by `RewardedAds`: "AU" the loaded
// older video, else the ready Vexa placement `vexaRewardedID`; "UA" the other
// way round; any other order shows nothing.
//
// The pending reward (`isRewarded` and the name kept with it in memory) is
// set only when a show starts and belongs to it. The older video's reward, or
// a Vexa finish of that very placement with the result Finished, runs the
// reward step once: "cash" pays 200 coins through the bicycle screen
// (common/ShopLink); "dozen", "Car", "ModeUnlock" and any other name grant
// nothing here. A skipped, failed or closed-early show clears the flag. A
// Vexa failure logs the warning "The ad did not finish due to an error.".
// Nothing pays while `RewardedAdsOnOff` is off or the ad record is missing.
//
// The handlers are attached to the application's older video object on
// creation (before anything loads it), and the Vexa listener once per run;
// after a close the next video is requested from AdsStarter on the next
// frame.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "sdk/mobileads/AdEventArgs.h"
#include "sdk/vexa/VexaShowResult.h"

namespace fw {

class RewardedVideoManager : public Component {
 public:
  static constexpr int kCashCoins = 200;

  static RewardedVideoManager* Instance();
  static inline bool isRewarded = false;

  void RegisterEvents();
  void ShowAd(const std::string& whichReward);

  void HandleRewardBasedVideoRewarded(const AdEventArgs& args);
  void HandleRewardBasedVideoClosed(const AdEventArgs& args);
  void HandleRewardBasedVideoFailedToLoad(const AdEventArgs& args);
  void HandleRewardBasedVideoLoaded(const AdEventArgs&) {}
  void HandleRewardBasedVideoOpened(const AdEventArgs&) {}
  void HandleRewardBasedVideoStarted(const AdEventArgs&) {}
  void HandleRewardBasedVideoLeftApplication(const AdEventArgs&) {}
  // The Vexa listener's finish callback.
  void onVexaFinished(const std::string& placementId, VexaShowResult result);

  const std::string& pendingReward() const { return pendingName_; }

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  static void describe(Reflect<RewardedVideoManager>& r);

 private:
  enum class Source { None, Older, Vexa };
  void rewardStep();
  void clearPending(const char* why);

  static Ref<RewardedVideoManager> instance_;
  std::string pendingName_;
  std::string pendingPlacement_;  // the Vexa placement shown, when Source::Vexa
  Source source_ = Source::None;
  std::uint64_t showId_ = 0;  // the reward id of the pending show, unique in the run
  bool registered_ = false;
  bool requestDue_ = false;
};

}  // namespace fw
