#pragma once
// The first ad network's newer rewarded interface: one object per request.
// Load it, wait for OnAdLoaded, show it once. The stand-in plays the unit's
// video full screen over the paused game (HouseAdStage): watched to its end
// it raises OnUserEarnedReward (message: the reward type, "coins") and then
// OnAdClosed; skipped, only OnAdClosed. A show that cannot start (not loaded,
// shown already, another ad up, a video that cannot play) raises
// OnAdFailedToShow. Events are raised on the main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/houseads/AdCreative.h"
#include "sdk/mobileads/AdEventArgs.h"
#include "sdk/mobileads/AdRequest.h"

namespace fw {

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
 public:
  // Real seconds before the skip button, unless the unit sets its own.
  static constexpr float kSkipDelaySeconds = 3.0f;

  explicit RewardedAd(std::string unitId);
  static std::shared_ptr<RewardedAd> create(const std::string& unitId);

  AdEvent OnAdLoaded;
  AdEvent OnAdFailedToLoad;
  AdEvent OnAdOpening;
  AdEvent OnAdFailedToShow;
  AdEvent OnUserEarnedReward;
  AdEvent OnAdClosed;

  void loadAd(const AdRequest& request);
  bool isLoaded() const { return loaded_; }
  bool loading() const { return loading_; }
  // Returns at once; the outcome arrives through the events.
  void show();
  bool showing() const { return showing_; }
  const std::string& unitId() const { return unitId_; }
  // Unique per object in this run: tells one ad's events from another's.
  std::uint64_t serial() const { return serial_; }

 private:
  std::string unitId_;
  std::uint64_t serial_;
  AdCreative creative_;
  std::string video_;
  float skipAfter_ = kSkipDelaySeconds;
  bool loading_ = false;
  bool loaded_ = false;
  bool showing_ = false;
  bool shown_ = false;
};

}  // namespace fw
