/*
 * Starts both ad networks and puts the first network's ads into the AdsDataManager record, where
 * other components find them. start leads to InitAds when initAdsOnStart is set; the first
 * network's completion callback then queues RequestAds on the main thread, which requests whatever
 * the record switches on. Closing an interstitial queues a request for the next one. Steps run
 * inside guarded, so a failure in one is logged and the following ones still run. Callbacks that
 * outlive a call hold the starter's handle and look it up again when they run.
 */
#include "ads/AdsStarter.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "ads/AdsDataManager.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"
#include "sdk/analytics/ProgressionAnalytics.h"
#include "sdk/mobileads/BannerView.h"
#include "sdk/mobileads/InterstitialAd.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/RewardBasedVideoAd.h"
#include "sdk/vexa/VexaAds.h"

namespace fw {

Ref<AdsStarter> AdsStarter::instance_;

namespace {

AdsDataManager& record() {
  AdsDataManager* r = AdsDataManager::Instance();
  if (r == nullptr) throw MissingReference("AdsDataManager.Instance is missing");
  return *r;
}

// Handlers with nothing to do beyond a debug line naming them.
AdEvent::Handler quiet(const char* name) {
  // The lambda keeps the bare pointer and not a copy of the text, so name must outlive the ad's
  // handlers. Callers pass string literals or the result of internLabel.
  return [name](const AdEventArgs& a) {
    Log::debug("ADS", str(name, " (", a.unitId, a.message.empty() ? "" : ": ", a.message, ")"));
  };
}

// A banner size from the record, checked: a size below 1 is a configuration fault.
int checkedSize(int value, const char* field) {
  // Both ends are allowed: 1 and 4096 pass, 0 and 4097 throw, and the throw ends only the banner
  // request that asked.
  if (value < 1 || value > 4096)
    throw ConfigurationError(str("AdsDataManager.", field, " = ", value, " is no banner size"));
  return value;
}

}  // namespace

AdsStarter* AdsStarter::Instance() { return instance_.get(); }

// Runs the block before returning, which is why callers can capture locals by reference. The
// second handler catches thrown values that don't derive from std::exception, so they don't escape
// either.
bool AdsStarter::guarded(const char* what, const std::function<void()>& block) {
  try {
    block();
    return true;
  } catch (const std::exception& e) {
    Log::error("ADS", str(what, " failed: ", e.what()));
  } catch (...) {
    Log::error("ADS", str(what, " failed"));
  }
  return false;
}

void AdsStarter::awake() {
  AdsStarter* current = instance_.get();
  if (current != nullptr && current != this) {
    world()->destroy(gameObject());
    return;
  }
  instance_ = this;
  world()->dontDestroyOnLoad(gameObject());
}

void AdsStarter::start() {
  // Stops a duplicate that awake has marked for destruction from initialising analytics and the
  // networks a second time.
  if (instance_.get() != this) return;
  guarded("progression analytics initialisation", [] { ProgressionAnalytics::initialize(); });
  if (initAdsOnStart) InitAds();
}

void AdsStarter::onDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
}

void AdsStarter::InitAds() {
  AdsDataManager* r = AdsDataManager::Instance();
  // This must come before the first block, which reads the flag: with both test modes on, no test
  // device list is registered. The change is made in the record itself and stays for the run.
  if (r != nullptr && r->adMobTestMode_TestAdUnits) r->adMobTestMode_RealAdUnits = false;
  const HandleId self = handle();
  guarded("first ad network initialisation", [&] {
    AdsDataManager& rec = record();
    if (rec.adMobTestMode_RealAdUnits) MobileAds::setRequestConfiguration(RequestConfiguration{rec.testDeviceIDs});
    // The completion handler may run on the network's worker thread: like
    // HandleInitCompleteAction it only queues RequestAds for the main thread.
    MobileAds::initialize([self](const InitializationStatus& /*status*/) {
      MobileAds::runOnMainThread(self, [self]() {
        if (auto* starter = dynamic_cast<AdsStarter*>(HandleTable::instance().get(self))) starter->RequestAds();
      });
    });
  });
  // With no record, both blocks fail on their own and log separately. This one doesn't wait for
  // the first network's completion.
  guarded("Vexa ad network initialisation", [&] {
    AdsDataManager& rec = record();
    VexaAds::initialize(rec.vexaAppID, rec.vexaTestMode);
  });
}

void AdsStarter::HandleInitCompleteAction(const InitializationStatus& /*status*/) {
  // Safe from any thread: it only queues RequestAds for the main thread's next frame.
  const HandleId self = handle();
  MobileAds::runOnMainThread(self, [self]() {
    if (auto* starter = dynamic_cast<AdsStarter*>(HandleTable::instance().get(self))) starter->RequestAds();
  });
}

// One interstitial serves all six placements, so a single switch is enough to request it. The
// interstitial and banner requests have their own guards, while a failure of the rewarded request
// is caught by this outer one; as the last step, it holds up nothing else.
void AdsStarter::RequestAds() {
  guarded("RequestAds", [&] {
    AdsDataManager& r = record();
    if (r.SplashLoadingAdsOnOff || r.LevelLoadingAdsOnOff || r.FailAdsOnOff || r.PauseAdsOnOff || r.CompleteAdsOnOff ||
        r.ExitAdsOnOff) {
      RequestInterstitial();
    }
    if (r.SmallBannerAdsOnOff) RequestSmallBanner();
    if (r.MediumBannerAdsOnOff) RequestMediumBanner();
    if (r.LargeBannerAdsOnOff) RequestLargeBanner();
    if (r.AdaptiveBannerAdsOnOff) RequestAdaptiveBanner();
    if (r.RewardedAdsOnOff) RequestRewardBasedVideo();
  });
}

void AdsStarter::RequestInterstitial() {
  guarded("RequestInterstitial", [&] {
    Log::info("ADS", "Inter is Requested");
    AdsDataManager& r = record();
    // Moving the pointer out empties the record's slot and keeps the old ad alive in this scope
    // until destroy has returned. On the first request the pointer is null and the block is
    // skipped.
    if (auto old = std::move(r.interstitialAd)) {
      r.interstitialAd = nullptr;  // never a handle to a destroyed ad, even if the create below fails
      old->destroy();
    }
    const std::string unit = r.adMobTestMode_TestAdUnits ? r.admobInterTestId : r.InterstitialID;
    auto ad = InterstitialAd::create(unit);
    // The ad is visible in the record before it has loaded; AdsController checks isLoaded before
    // showing it.
    r.interstitialAd = ad;
    ad->OnAdLoaded.add(quiet("InterLoaded"));
    ad->OnAdFailedToLoad.add(quiet("InterFailedToLoad"));
    ad->OnAdOpening.add(quiet("InterOpened"));
    const HandleId self = handle();
    ad->OnAdClosed.add([self](const AdEventArgs& a) {
      if (auto* starter = dynamic_cast<AdsStarter*>(HandleTable::instance().get(self))) starter->InterClosed(a);
    });
    ad->OnAdLeavingApplication.add(quiet("InterLeavingApplication"));
    // Loading comes after the handlers are attached, so an event raised during the load already
    // finds them.
    ad->loadAd(AdRequest{});
  });
}

void AdsStarter::InterClosed(const AdEventArgs& /*args*/) {
  // The next interstitial is made in the next frame, not inside the closing ad's own event.
  MainThreadQueue::instance().post(
      handle(), [this]() { RequestInterstitial(); }, "InterClosed");
}

void AdsStarter::requestBanner(Size size) {
  // The order must match the Size enum, whose value is the index: Size::Large is 2 and gives
  // "LargeBanner". The name also forms the log labels.
  static constexpr const char* kNames[] = {"SmallBanner", "MediumBanner", "LargeBanner", "AdaptiveBanner"};
  const char* name = kNames[static_cast<int>(size)];
  // The temporary string behind c_str() lives until the whole guarded call ends, so the pointer is
  // still good when a failure is logged.
  guarded(str("Request", name).c_str(), [&] {
    AdsDataManager& r = record();
    std::shared_ptr<BannerView>* slot = nullptr;
    const std::string* unit = nullptr;
    BannerPosition position = BannerPosition::top;
    AdSize adSize;
    switch (size) {
      case Size::Small: slot = &r.smallBanner, unit = &r.smallBannerID, position = r.smallBannerPosition; break;
      case Size::Medium: slot = &r.mediumBanner, unit = &r.mediumBannerID, position = r.mediumBannerPosition; break;
      case Size::Large: slot = &r.largeBanner, unit = &r.largeBannerID, position = r.largeBannerPosition; break;
      case Size::Adaptive:
        slot = &r.adaptiveBanner, unit = &r.adaptiveBannerID, position = r.adaptiveBannerPosition;
        break;
    }
    // The old banner goes before size and position are checked, so a bad setting leaves the slot
    // empty and not filled with the earlier banner.
    if (auto old = std::move(*slot)) {
      *slot = nullptr;
      old->destroy();
    }
    if (size == Size::Small) Log::info("ADS", "SmallBanner is Requested");
    switch (size) {
      case Size::Small:
        adSize = AdSize::fixed(checkedSize(r.smallBannerWidth, "smallBannerWidth"),
                               checkedSize(r.smallBannerHeight, "smallBannerHeight"));
        break;
      case Size::Medium:
        adSize = AdSize::fixed(checkedSize(r.mediumBannerWidth, "mediumBannerWidth"),
                               checkedSize(r.mediumBannerHeight, "mediumBannerHeight"));
        break;
      case Size::Large:
        adSize = AdSize::fixed(checkedSize(r.largeBannerWidth, "largeBannerWidth"),
                               checkedSize(r.largeBannerHeight, "largeBannerHeight"));
        break;
      // The adaptive banner has no width or height in the record, so checkedSize isn't used for
      // it.
      case Size::Adaptive: adSize = AdSize{AdSize::kFullWidth, 0, true}; break;
    }
    const int pos = static_cast<int>(position);
    // The enum value comes from configuration and may lie outside the valid range, so it is
    // checked before the cast to AdPosition: 6 passes, 7 throws.
    if (pos < 0 || pos > 6) throw ConfigurationError(str(name, " position ", pos, " is not 0..6"));
    // In test-unit mode all four sizes share one test identifier; otherwise each uses its own.
    const std::string& id = r.adMobTestMode_TestAdUnits ? r.admobBannerTestId : *unit;
    auto banner = BannerView::create(id, adSize, static_cast<AdPosition>(pos));
    *slot = banner;
    const std::string n(name);
    if (size == Size::Adaptive) {
      const HandleId self = handle();
      banner->OnAdLoaded.add([self](const AdEventArgs& a) {
        if (auto* starter = dynamic_cast<AdsStarter*>(HandleTable::instance().get(self)))
          starter->AdaptiveBannerLoaded(a);
      });
    } else {
      banner->OnAdLoaded.add(quiet(internLabel(n + "Loaded")));
    }
    banner->OnAdFailedToLoad.add(quiet(internLabel(n + "FailedToLoad")));
    banner->OnAdOpening.add(quiet(internLabel(n + "Opened")));
    banner->OnAdClosed.add(quiet(internLabel(n + "Closed")));
    banner->OnAdLeavingApplication.add(quiet(internLabel(n + "LeavingApplication")));
    banner->loadAd(AdRequest{});
    // Hidden right after the load is requested, so the banner stays out of sight until other code
    // shows it.
    banner->hide();
  });
}

void AdsStarter::RequestSmallBanner() { requestBanner(Size::Small); }
void AdsStarter::RequestMediumBanner() { requestBanner(Size::Medium); }
void AdsStarter::RequestLargeBanner() { requestBanner(Size::Large); }
void AdsStarter::RequestAdaptiveBanner() { requestBanner(Size::Adaptive); }

void AdsStarter::AdaptiveBannerLoaded(const AdEventArgs& /*args*/) {
  Log::info("ADS", "HandleAdLoaded event received");
  AdsDataManager* r = AdsDataManager::Instance();
  // The record or its banner may be gone by the time the event arrives, and the sizes below are
  // read through the record's pointer.
  if (r == nullptr || !r->adaptiveBanner) return;
  Log::info("ADS",
            str("Ad Height: ", r->adaptiveBanner->heightInPixels(), ", width: ", r->adaptiveBanner->widthInPixels()));
}

void AdsStarter::RequestRewardBasedVideo() {
  AdsDataManager& r = record();
  // The rewarded ad comes from instance() and not from a create call, so this request has no old
  // ad to destroy. Unlike the other requests it has no guard, so a missing record throws to the
  // caller.
  r.rewardBasedVideoAd = RewardBasedVideoAd::instance();
  r.rewardBasedVideoAd->loadAd(AdRequest{}, r.adMobTestMode_TestAdUnits ? r.admobRewardedTestId : r.AdmobRewardedID);
}

// The per-size banner requests aren't registered; by reflection they are reached through
// RequestAds, which follows the record's switches.
void AdsStarter::describe(Reflect<AdsStarter>& r) {
  r.field("initAdsOnStart", &AdsStarter::initAdsOnStart);
  r.method("InitAds", &AdsStarter::InitAds);
  r.method("RequestAds", &AdsStarter::RequestAds);
  r.method("RequestInterstitial", &AdsStarter::RequestInterstitial);
  r.method("RequestRewardBasedVideo", &AdsStarter::RequestRewardBasedVideo);
}

}  // namespace fw
