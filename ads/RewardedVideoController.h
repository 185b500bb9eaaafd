#pragma once
// Rewarded videos through the first ad network's newer rewarded interface
// (one RewardedAd per request, `whichAd`) and the Vexa network's placement
// content, with seven scene-bindable events; persistent, one per run.
//
// ShowRewardedVideo(whichReward) stores the name under "Rewarded" (a record
// of the last ask) and, when `RewardedAdsOnOff`, shows by `RewardedAds`:
// "AU" the loaded `whichAd`, else the Vexa placement `vexaRewardedID`; "UA"
// the other way round; any other order shows nothing. It returns at once.
//
// The pending reward (`isReward` and the name kept with it in memory) is set
// only when a show starts, and belongs to that show: `whichAd` of that
// request, or the Vexa content this controller showed. It is cleared when
// that show fails to show, closes without a reward, is skipped or fails.
// Only that show's video watched to its end runs the reward step, once:
//   "cash"  200 coins through the bicycle screen (common/ShopLink: always
//           written to "TotalCash", the coin text refreshed only on a live
//           screen; a show pays once);
//   "mode", "model", "level", "timer", "levelrespawn", "double": no grant
//           here (their grants are scene wiring: bind OnRewardGranted);
//   any other name: no grant, logged.
// Nothing pays while `RewardedAdsOnOff` is off or the ad record is missing.
//
// Events: OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent,
// OnAdFailedToShowEvent, OnUserEarnedRewardEvent, OnAdClosedEvent mirror
// `whichAd`'s; OnAdLeavingApplicationEvent is never raised. Of our own:
// OnRewardGranted (string: the reward name) after a watched video of either
// network, and OnRewardDenied (string: the reward name) when the pending
// show ended without a reward. Handlers are attached to each new ad before
// it loads. A closed `whichAd` is replaced by a new request on the next
// frame, never inside its own callback. Scene bindings whose target objects
// were unloaded with their scene are dropped.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SceneEvent.h"
#include "sdk/vexa/VexaShowResult.h"

namespace fw {

class AdsDataManager;
class RewardedAd;

class RewardedVideoController : public Component {
 public:
  static constexpr int kCashCoins = 200;

  static RewardedVideoController* Instance();

  std::shared_ptr<RewardedAd> whichAd;
  SceneEvent OnAdLoadedEvent;
  SceneEvent OnAdFailedToLoadEvent;
  SceneEvent OnAdOpeningEvent;
  SceneEvent OnAdFailedToShowEvent;
  SceneEvent OnUserEarnedRewardEvent;
  SceneEvent OnAdClosedEvent;
  SceneEvent OnAdLeavingApplicationEvent;
  SceneEvent OnRewardGranted;
  SceneEvent OnRewardDenied;
  bool isReward = false;

  void RequestRewardedVideos();
  void RequestRewardedAd();
  void ShowRewardedVideo(const std::string& whichReward);
  // Offered for scene wiring; the controller itself already runs its reward
  // step and its reload for the ads it shows.
  void OnUserEarnedReward();
  void AdFinished(VexaShowResult result);
  void OnAdClosed();
  void OnAdLoaded() {}
  void OnAdFailedToLoad() {}
  void OnAdOpening() {}
  void OnAdFailedToShow() {}
  void OnAdLeavingApplication() {}

  // The reward name kept with the pending flag (empty when none is pending).
  const std::string& pendingReward() const { return pendingName_; }

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  static void describe(Reflect<RewardedVideoController>& r);

 private:
  void startShow(std::uint64_t showSerial);
  void rewardStep(std::uint64_t showSerial);
  void clearPending(std::uint64_t showSerial, const char* why);
  bool showFirstNetwork();
  bool showVexa(AdsDataManager& record);
  void dropDeadBindings();

  static Ref<RewardedVideoController> instance_;
  std::string pendingName_;
  std::uint64_t pendingShow_ = 0;  // the ad serial (first network) or Vexa show number that owns the flag
  bool requestDue_ = false;
};

}  // namespace fw
