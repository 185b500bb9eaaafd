#pragma once
// A full-screen ad of the first ad network. Load it, wait for OnAdLoaded,
// show it once; after it closes it is spent (the game destroys it and makes
// a new one). Events are raised on the main thread.
#include <memory>
#include <string>

#include "sdk/houseads/AdCreative.h"
#include "sdk/mobileads/AdEventArgs.h"
#include "sdk/mobileads/AdRequest.h"

namespace fw {

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  // Real seconds before the close button of an interstitial shows.
  static constexpr float kCloseDelaySeconds = 3.0f;

  explicit InterstitialAd(std::string unitId);
  static std::shared_ptr<InterstitialAd> create(const std::string& unitId);

  AdEvent OnAdLoaded;
  AdEvent OnAdFailedToLoad;
  AdEvent OnAdOpening;
  AdEvent OnAdClosed;
  AdEvent OnAdLeavingApplication;

  void loadAd(const AdRequest& request);
  bool isLoaded() const { return loaded_ && !destroyed_; }
  // Shows the loaded ad over the game; false when not loaded or another ad is up.
  bool show();
  void destroy();
  bool destroyed() const { return destroyed_; }
  bool showing() const { return showing_; }
  const std::string& unitId() const { return unitId_; }

  // Live interstitial objects of the process (not destroyed).
  static int liveCount();

  ~InterstitialAd();

 private:
  std::string unitId_;
  AdCreative creative_;
  float closeAfter_ = kCloseDelaySeconds;
  bool loading_ = false;
  bool loaded_ = false;
  bool showing_ = false;
  bool destroyed_ = false;
};

}  // namespace fw
