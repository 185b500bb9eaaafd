/*
 * Runs the rewarded video ad as a single shared object that is loaded again for each showing.
 * loadAd keeps the creative, video and skip delay from the AdInventory decision; show picks the
 * video or the card, and both end in the same close callback, which raises the reward and close
 * events.
 */
#include "sdk/mobileads/RewardBasedVideoAd.h"

#include "sdk/houseads/AdInventory.h"
#include "sdk/houseads/HouseAdStage.h"

namespace fw {

std::shared_ptr<RewardBasedVideoAd> RewardBasedVideoAd::instance() {
  static std::shared_ptr<RewardBasedVideoAd> video = std::make_shared<RewardBasedVideoAd>();
  return video;
}

void RewardBasedVideoAd::loadAd(const AdRequest& /*request*/, const std::string& unitId) {
  // Counts every request, including those ignored because an ad is loading or loaded.
  ++loadCalls_;
  if (loading_ || loaded_) return;
  HouseAdStage* stage = HouseAdStage::get();
  if (stage == nullptr) return;
  unitId_ = unitId;
  loading_ = true;
  AdInventory::Decision d = AdInventory::instance().decide(unitId);
  std::weak_ptr<RewardBasedVideoAd> self = weak_from_this();
  stage->after(d.latencySeconds, HandleId{}, [self, d]() {
    auto v = self.lock();
    if (!v) return;
    v->loading_ = false;
    if (d.outcome == AdInventory::Decision::Outcome::Filled) {
      v->loaded_ = true;
      v->creative_ = d.creative;
      v->video_ = d.video;
      // A negative value means the decision sets no delay, so the current one stays.
      if (d.closeAfterSeconds >= 0.0) v->skipAfter_ = static_cast<float>(d.closeAfterSeconds);
      v->OnAdLoaded.raise(AdEventArgs{v->unitId_, {}});
    } else {
      v->OnAdFailedToLoad.raise(AdEventArgs{v->unitId_, d.message});
    }
  });
}

bool RewardBasedVideoAd::show() {
  HouseAdStage* stage = HouseAdStage::get();
  if (!loaded_ || stage == nullptr) return false;
  std::weak_ptr<RewardBasedVideoAd> self = weak_from_this();
  auto closed = [self](bool watched) {
    auto v = self.lock();
    if (!v) return;
    // Cleared before the events, so a handler can request the next ad at once. When a reward is
    // due, it is raised before OnAdClosed.
    v->loaded_ = false;
    // Only a video watched to its end rewards; a skipped one just closes.
    if (watched) v->OnAdRewarded.raise(AdEventArgs{v->unitId_, "cash"});
    v->OnAdClosed.raise(AdEventArgs{v->unitId_, {}});
  };
  // A unit without a video shows its card, whose close button comes once it has run.
  const bool shown = video_.empty() ? stage->showInterstitial(creative_, kVideoSeconds, [closed]() { closed(true); })
                                    : stage->showRewardedVideo(video_, skipAfter_, closed);
  // A refusal, such as another ad being up, raises no event and leaves the ad loaded for a later
  // try.
  if (!shown) return false;
  OnAdOpening.raise(AdEventArgs{unitId_, {}});
  OnAdStarted.raise(AdEventArgs{unitId_, {}});
  return true;
}

void RewardBasedVideoAd::reset() {
  loading_ = loaded_ = false;
  loadCalls_ = 0;
  // The shared object outlives its users, so their handlers would otherwise stay attached.
  OnAdLoaded.clear();
  OnAdFailedToLoad.clear();
  OnAdOpening.clear();
  OnAdStarted.clear();
  OnAdRewarded.clear();
  OnAdClosed.clear();
  OnAdLeavingApplication.clear();
}

}  // namespace fw
