#pragma once
// Brings the two ad networks up and keeps the first network's ads loaded.
//
// First frame: initialises the progression analytics service; with
// initAdsOnStart set (the first scene, until a consent dialog starts the
// networks itself) it then calls InitAds.
//
// InitAds: test-unit mode clears real-unit test mode; block A registers the
// test devices (real-unit test mode) and starts the first network with
// HandleInitCompleteAction; block B starts the Vexa network with vexaAppID
// and vexaTestMode. Each block is guarded on its own.
//
// The first network reports its start from a worker thread;
// HandleInitCompleteAction only queues RequestAds to the main thread for the
// next frame. RequestAds requests the interstitial (when any placement is
// switched on), each switched-on banner size (loaded, then hidden at once)
// and the rewarded video. Every request destroys the ad it replaces and
// clears the record's handle first, so a failed create never leaves a
// handle to a destroyed ad. After an interstitial closes, the next one is
// requested in the next frame, outside the closing ad's own event.
//
// Single instance: the first starter survives scene loads; later copies
// destroy their own object.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "sdk/mobileads/AdEventArgs.h"
#include "sdk/mobileads/InitializationStatus.h"

namespace fw {

class AdsStarter : public Component {
 public:
  static AdsStarter* Instance();

  // Our own: the scene calls InitAds at its first frame (no consent dialog yet).
  bool initAdsOnStart = false;

  void InitAds();
  void HandleInitCompleteAction(const InitializationStatus& status);
  void RequestAds();
  void RequestInterstitial();
  void RequestSmallBanner();
  void RequestMediumBanner();
  void RequestLargeBanner();
  void RequestAdaptiveBanner();
  void RequestRewardBasedVideo();
  void InterClosed(const AdEventArgs& args);
  void AdaptiveBannerLoaded(const AdEventArgs& args);

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void describe(Reflect<AdsStarter>& r);

 private:
  enum class Size { Small, Medium, Large, Adaptive };
  void requestBanner(Size size);
  // Runs `block` and logs a failure under `what`; true when it ran through.
  bool guarded(const char* what, const std::function<void()>& block);

  static Ref<AdsStarter> instance_;
};

}  // namespace fw
