/*
 * Takes one rewarded ad from request to close. loadAd() gets a decision from the inventory and
 * delivers it later through the stage's timer; a fill readies the ad for show(), which hands the
 * video or card to the stage and reports through events. The four state flags link these
 * callbacks, and once a show has started the object can be neither loaded nor shown again.
 */
#include "sdk/mobileads/RewardedAd.h"

#include <atomic>
#include <utility>

#include "engine/core/Log.h"
#include "sdk/houseads/AdInventory.h"
#include "sdk/houseads/HouseAdStage.h"

namespace fw {

namespace {
std::atomic<std::uint64_t> gNextSerial{1};
}

RewardedAd::RewardedAd(std::string unitId) : unitId_(std::move(unitId)), serial_(gNextSerial++) {}

std::shared_ptr<RewardedAd> RewardedAd::create(const std::string& unitId) {
  return std::make_shared<RewardedAd>(unitId);
}

void RewardedAd::loadAd(const AdRequest& /*request*/) {
  if (loading_ || loaded_ || shown_) return;
  HouseAdStage* stage = HouseAdStage::get();
  if (stage == nullptr) return;
  loading_ = true;
  AdInventory::Decision d = AdInventory::instance().decide(unitId_);
  // The timer can fire after the owner has dropped the ad, so it holds a weak reference. That
  // needs an object owned by a shared_ptr, as create() makes.
  std::weak_ptr<RewardedAd> self = weak_from_this();
  stage->after(d.latencySeconds, HandleId{}, [self, d]() {
    auto ad = self.lock();
    if (!ad) return;
    ad->loading_ = false;
    if (d.outcome == AdInventory::Decision::Outcome::Filled) {
      ad->loaded_ = true;
      ad->creative_ = d.creative;
      ad->video_ = d.video;
      // A negative value leaves the default delay in place; 0 counts as a setting.
      if (d.closeAfterSeconds >= 0.0) ad->skipAfter_ = static_cast<float>(d.closeAfterSeconds);
      ad->OnAdLoaded.raise(AdEventArgs{ad->unitId_, {}});
    } else {
      ad->OnAdFailedToLoad.raise(AdEventArgs{ad->unitId_, d.message});
    }
  });
}

void RewardedAd::show() {
  HouseAdStage* stage = HouseAdStage::get();
  std::string why;
  if (!loaded_)
    why = "the ad is not loaded";
  else if (showing_)
    why = "the ad is showing already";
  else if (stage == nullptr)
    why = "there is no window to show it in";
  if (why.empty()) {
    std::weak_ptr<RewardedAd> self = weak_from_this();
    auto closed = [self](bool watched) {
      auto ad = self.lock();
      if (!ad) return;
      ad->showing_ = false;
      // The reward goes out before the close event, and showing_ is already false for both
      // handlers.
      if (watched) ad->OnUserEarnedReward.raise(AdEventArgs{ad->unitId_, "coins"});
      ad->OnAdClosed.raise(AdEventArgs{ad->unitId_, {}});
    };
    bool shown = false;
    if (!video_.empty()) {
      shown = stage->showRewardedVideo(video_, skipAfter_, closed);
    } else {
      // A unit without a video shows its card; the close button comes once it has run.
      shown = stage->showInterstitial(creative_, skipAfter_, [closed]() { closed(true); });
    }
    if (shown) {
      loaded_ = false;  // one show per ad
      shown_ = true;
      showing_ = true;
      OnAdOpening.raise(AdEventArgs{unitId_, {}});
      return;
    }
    // loaded_ is still true after the stage refuses, so show() can be tried again.
    why = "another ad is up, or its video cannot play";
  }
  Log::info("ADS", str("rewarded ad \"", unitId_, "\" not shown: ", why));
  OnAdFailedToShow.raise(AdEventArgs{unitId_, why});
}

}  // namespace fw
