/*
 * Decides whether an interstitial may open for a placement and which network supplies it. The six
 * placement methods read their priority and switch from the AdsDataManager record and go through
 * placement to ShowInterstital, which applies its checks and then walks the priority string.
 * showFirstNetwork and showVexa return true once an ad opens, which ends the walk. Both report to
 * shown, whose timestamp feeds the cool-down check of later calls. The placement methods turn
 * exceptions into log lines, while a direct call to ShowInterstital lets them out.
 */
#include "ads/AdsController.h"

#include <exception>

#include "ads/AdsDataManager.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "sdk/mobileads/InterstitialAd.h"
#include "sdk/vexa/VexaAds.h"

namespace fw {

Ref<AdsController> AdsController::instance_;

AdsController* AdsController::Instance() { return instance_.get(); }

void AdsController::awake() {
  try {
    AdsController* current = instance_.get();
    if (current != nullptr && current != this) {
      world()->destroy(gameObject());
      return;
    }
    instance_ = this;
    world()->dontDestroyOnLoad(gameObject());
  } catch (const std::exception& e) {
    Log::error("ADS", str("AdsController creation failed: ", e.what()));
  }
}

void AdsController::onDestroy() {
  // A duplicate destroyed by awake also comes through here; without the comparison it would clear
  // the pointer to the surviving controller.
  if (instance_.get() == this) instance_ = nullptr;
}

void AdsController::placement(const char* name, const OptionalText& priority, bool onOff) {
  try {
    ShowInterstital(priority, onOff);
  } catch (const std::exception& e) {
    Log::error("ADS", str(name, " failed: ", e.what()));
  }
}

namespace {
AdsDataManager& record() {
  AdsDataManager* r = AdsDataManager::Instance();
  if (r == nullptr) throw MissingReference("AdsDataManager.Instance is missing");
  return *r;
}
}  // namespace

void AdsController::ShowSplashLoadingAds() {
  try {
    // record() runs while the arguments are evaluated, before placement enters its own try, so a
    // missing record is caught by this method's handler. The other five placements work the same
    // way.
    placement("ShowSplashLoadingAds", record().SplashLoadingAds, record().SplashLoadingAdsOnOff);
  } catch (const std::exception& e) {
    Log::error("ADS", str("ShowSplashLoadingAds failed: ", e.what()));
  }
}
void AdsController::ShowLevelLoadingAds() {
  try {
    placement("ShowLevelLoadingAds", record().LevelLoadingAds, record().LevelLoadingAdsOnOff);
  } catch (const std::exception& e) {
    Log::error("ADS", str("ShowLevelLoadingAds failed: ", e.what()));
  }
}
void AdsController::ShowFailAds() {
  try {
    placement("ShowFailAds", record().FailAds, record().FailAdsOnOff);
  } catch (const std::exception& e) {
    Log::error("ADS", str("ShowFailAds failed: ", e.what()));
  }
}
void AdsController::ShowCompleteAds() {
  try {
    placement("ShowCompleteAds", record().CompleteAds, record().CompleteAdsOnOff);
  } catch (const std::exception& e) {
    Log::error("ADS", str("ShowCompleteAds failed: ", e.what()));
  }
}
void AdsController::ShowPauseAds() {
  try {
    placement("ShowPauseAds", record().PauseAds, record().PauseAdsOnOff);
  } catch (const std::exception& e) {
    Log::error("ADS", str("ShowPauseAds failed: ", e.what()));
  }
}
void AdsController::ShowExitAds() {
  try {
    placement("ShowExitAds", record().ExitAds, record().ExitAdsOnOff);
  } catch (const std::exception& e) {
    Log::error("ADS", str("ShowExitAds failed: ", e.what()));
  }
}

// Called only after a show() returned true, so an ad that refuses to open doesn't start the
// cool-down.
void AdsController::shown(const char* what) {
  lastShownAt_ = Time::realtimeSinceStartup();
  Log::info("ADS", str("interstitial shown: ", what));
}

bool AdsController::showFirstNetwork() {
  AdsDataManager& r = record();
  if (r.interstitialAd && r.interstitialAd->isLoaded() && r.interstitialAd->show()) {
    shown("first network");
    return true;
  }
  return false;
}

bool AdsController::showVexa() {
  AdsDataManager& r = record();
  if (VexaAds::isReady(r.vexaVideoID) && VexaAds::show(r.vexaVideoID)) {
    shown("Vexa video");
    return true;
  }
  if (VexaAds::isReady(r.vexaImageID) && VexaAds::show(r.vexaImageID)) {
    shown("Vexa image");
    return true;
  }
  return false;
}

void AdsController::ShowInterstital(const OptionalText& priority, bool OnOffStatus) {
  AdsDataManager& r = record();
  // Low-memory rule. An unknown memory size (0) is not small memory.
  const bool ruleApplies =
      r.adsAreMemoryBound || r.deviceApiLevel == 25 || r.deviceApiLevel == 27 || r.deviceApiLevel == 28;
  // With the default limit of 1100, a size of 1100 returns without an ad and 1101 goes on. On API
  // level 26 without adsAreMemoryBound the size isn't looked at.
  if (ruleApplies) {
    if (r.systeMemorySize <= 0) {
      if (!unknownMemoryLogged_) {
        Log::warn("ADS", "device memory unknown: the low-memory rule lets interstitials through");
        unknownMemoryLogged_ = true;
      }
    } else if (r.systeMemorySize <= r.memeoryLimit) {
      return;
    }
  }
  // Tested before the priority, so a switched-off placement with no priority string returns
  // quietly instead of throwing.
  if (!OnOffStatus) return;
  if (!priority) throw ConfigurationError("the placement's priority string is absent");
  // With 60 s and an ad opened at 100.0, a call at 159.9 is skipped and one at 160.0 goes on.
  // Without the >= 0 test, the initial -1 would make a call at 10 s look like 11 s after an ad.
  if (r.interstitialCooldownSeconds > 0 && lastShownAt_ >= 0.0 &&
      Time::realtimeSinceStartup() - lastShownAt_ < r.interstitialCooldownSeconds) {
    Log::info("ADS", str("interstitial skipped: cool-down of ", r.interstitialCooldownSeconds, " s"));
    return;
  }
  // A string that is present but empty gives no turns here, so nothing shows and nothing throws.
  for (char c : *priority) {
    if (c == 'A') {
      if (showFirstNetwork() || showVexa()) return;
    } else if (c == 'U') {
      if (showVexa() || showFirstNetwork() || showVexa()) return;
    }
  }
}

void AdsController::describe(Reflect<AdsController>& r) {
  r.method("ShowSplashLoadingAds", &AdsController::ShowSplashLoadingAds);
  r.method("ShowLevelLoadingAds", &AdsController::ShowLevelLoadingAds);
  r.method("ShowFailAds", &AdsController::ShowFailAds);
  r.method("ShowCompleteAds", &AdsController::ShowCompleteAds);
  r.method("ShowPauseAds", &AdsController::ShowPauseAds);
  r.method("ShowExitAds", &AdsController::ShowExitAds);
}

}  // namespace fw
