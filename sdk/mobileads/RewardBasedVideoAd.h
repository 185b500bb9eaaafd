#pragma once
// The first ad network's older rewarded-video interface: one object for the
// whole application (instance()), loaded with a unit, shown full screen with
// a count-down; a video watched to its end raises OnAdRewarded before
// OnAdClosed. Events are raised on the main thread.
#include <memory>
#include <string>

#include "sdk/houseads/AdCreative.h"
#include "sdk/mobileads/AdEventArgs.h"
#include "sdk/mobileads/AdRequest.h"

namespace fw {

class RewardBasedVideoAd : public std::enable_shared_from_this<RewardBasedVideoAd> {
 public:
  static constexpr float kVideoSeconds = 5.0f;  // real seconds before the close button

  static std::shared_ptr<RewardBasedVideoAd> instance();

  AdEvent OnAdLoaded;
  AdEvent OnAdFailedToLoad;
  AdEvent OnAdOpening;
  AdEvent OnAdStarted;
  AdEvent OnAdRewarded;  // message: the reward name ("cash")
  AdEvent OnAdClosed;
  AdEvent OnAdLeavingApplication;

  void loadAd(const AdRequest& request, const std::string& unitId);
  bool isLoaded() const { return loaded_; }
  bool show();
  const std::string& unitId() const { return unitId_; }
  int loadCalls() const { return loadCalls_; }
  // Forgets the loaded video and the handlers (a test starting over).
  void reset();

 private:
  std::string unitId_;
  AdCreative creative_;
  std::string video_;  // the unit's video; empty: its card
  float skipAfter_ = kVideoSeconds;
  bool loading_ = false;
  bool loaded_ = false;
  int loadCalls_ = 0;
};

}  // namespace fw
