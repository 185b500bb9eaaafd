#pragma once
// A banner of the first ad network: made with a unit, a size and a
// position; loads hidden or shown as the game asks; one strip in the game
// window (HouseAdStage). Events are raised on the main thread.
#include <memory>
#include <string>

#include "sdk/mobileads/AdEventArgs.h"
#include "sdk/mobileads/AdPosition.h"
#include "sdk/mobileads/AdRequest.h"
#include "sdk/mobileads/AdSize.h"

namespace fw {

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  static std::shared_ptr<BannerView> create(const std::string& unitId, AdSize size, AdPosition position);
  ~BannerView();

  AdEvent OnAdLoaded;
  AdEvent OnAdFailedToLoad;
  AdEvent OnAdOpening;
  AdEvent OnAdClosed;
  AdEvent OnAdLeavingApplication;

  void loadAd(const AdRequest& request);
  void show();
  void hide();
  void setPosition(AdPosition position);
  void destroy();

  bool isLoaded() const { return loaded_; }
  // Visible means asked to show: a banner that has not loaded yet shows once it loads.
  bool visible() const { return visible_ && !destroyed_; }
  bool onScreen() const;
  bool destroyed() const { return destroyed_; }
  AdPosition position() const { return position_; }
  AdSize size() const { return size_; }
  const std::string& unitId() const { return unitId_; }
  float heightInPixels() const;
  float widthInPixels() const;

 private:
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  int slot_ = -1;
  bool loaded_ = false;
  bool visible_ = true;
  bool destroyed_ = false;
};

}  // namespace fw
