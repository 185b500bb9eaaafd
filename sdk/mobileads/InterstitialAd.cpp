/*
 * Takes a full-screen ad through one cycle of load, show and close. loadAd stores the creative
 * that AdInventory decides on once the stage delivers it, show hands it to the stage, and the
 * stage's close callback marks it spent. Callbacks hold weak pointers, so they do nothing once the
 * ad object is gone.
 */
#include "sdk/mobileads/InterstitialAd.h"

#include <utility>

#include "engine/core/Log.h"
#include "sdk/houseads/AdInventory.h"
#include "sdk/houseads/HouseAdStage.h"

namespace fw {

namespace {
int gLive = 0;
}

InterstitialAd::InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) { ++gLive; }

InterstitialAd::~InterstitialAd() {
  // destroy has already lowered the count for a destroyed ad, so each object is subtracted once.
  if (!destroyed_) --gLive;
}

std::shared_ptr<InterstitialAd> InterstitialAd::create(const std::string& unitId) {
  return std::make_shared<InterstitialAd>(unitId);
}

int InterstitialAd::liveCount() { return gLive; }

void InterstitialAd::loadAd(const AdRequest& /*request*/) {
  // One load at a time; a failed one clears loading_, so the ad can be requested again.
  if (destroyed_ || loading_ || loaded_) return;
  HouseAdStage* stage = HouseAdStage::get();
  if (stage == nullptr) return;
  loading_ = true;
  AdInventory::Decision d = AdInventory::instance().decide(unitId_);
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  stage->after(d.latencySeconds, HandleId{}, [self, d]() {
    auto ad = self.lock();
    if (!ad || ad->destroyed_) return;
    ad->loading_ = false;
    if (d.outcome == AdInventory::Decision::Outcome::Filled) {
      ad->loaded_ = true;
      ad->creative_ = d.creative;
      // A negative value leaves the delay at its default of 3 seconds.
      if (d.closeAfterSeconds >= 0.0) ad->closeAfter_ = static_cast<float>(d.closeAfterSeconds);
      ad->OnAdLoaded.raise(AdEventArgs{ad->unitId_, {}});
    } else {
      ad->OnAdFailedToLoad.raise(AdEventArgs{ad->unitId_, d.message});
    }
  });
}

bool InterstitialAd::show() {
  // loaded_ stays true while the ad is up, so showing_ is what refuses a second show.
  if (!isLoaded() || showing_) return false;
  HouseAdStage* stage = HouseAdStage::get();
  if (stage == nullptr) return false;
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  const bool shown = stage->showInterstitial(
      creative_, closeAfter_,
      [self]() {
        auto ad = self.lock();
        if (!ad) return;
        ad->showing_ = false;
        // Cleared before the event, so an OnAdClosed handler can already call loadAd.
        ad->loaded_ = false;  // spent
        ad->OnAdClosed.raise(AdEventArgs{ad->unitId_, {}});
      },
      [self]() {
        if (auto ad = self.lock()) ad->OnAdLeavingApplication.raise(AdEventArgs{ad->unitId_, {}});
      });
  if (!shown) return false;
  showing_ = true;
  OnAdOpening.raise(AdEventArgs{unitId_, {}});
  return true;
}

void InterstitialAd::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  loaded_ = false;
  --gLive;
}

}  // namespace fw
