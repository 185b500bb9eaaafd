/*
 * Holds the advertising configuration in one surviving record and fills in the device facts that
 * the low-memory rule reads. awake claims the single instance first and only then probes the
 * device, so a duplicate record never probes. probeDevice takes its answers from a DeviceProbe,
 * either one set beforehand through setDeviceProbe or the platform's own, and hands the OS text to
 * parseApiLevel. describe exposes the configurable fields to reflection under their names.
 */
#include "ads/AdsDataManager.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/mobileads/BannerView.h"
#include "sdk/mobileads/InterstitialAd.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/RewardBasedVideoAd.h"

namespace fw {

Ref<AdsDataManager> AdsDataManager::instance_;

namespace {
// A function-local static is built on first use, so setDeviceProbe can be called before a record
// exists. Until then the probe is empty and awake turns to the platform.
DeviceProbe& testProbe() {
  static DeviceProbe probe;
  return probe;
}
}  // namespace

// The five test identifiers are copied from the MobileAds constants here and aren't listed in
// describe, so reflection doesn't offer them as fields.
AdsDataManager::AdsDataManager()
    : admobTestAppId(MobileAds::kTestAppId),
      admobBannerTestId(MobileAds::kTestBannerId),
      admobInterTestId(MobileAds::kTestInterstitialId),
      admobRewardedTestId(MobileAds::kTestRewardedId),
      nativeTestId(MobileAds::kTestNativeId) {}

AdsDataManager* AdsDataManager::Instance() { return instance_.get(); }

// Takes effect at the next awake that claims the instance; a record that is already awake keeps
// the values it probed.
void AdsDataManager::setDeviceProbe(const DeviceProbe& probe) { testProbe() = probe; }

// Uses the first dash only. For "API-28 (x)" the three characters are "28 ", trimmed to "28", and
// value goes 2, then 2 * 10 + 8 = 28. "API-28" with nothing after it fails, because only two
// characters follow the dash. level is written only on success.
bool AdsDataManager::parseApiLevel(const std::string& description, int& level) {
  const std::size_t dash = description.find('-');
  if (dash == std::string::npos || description.size() - dash - 1 < 3) return false;
  const std::string three = description.substr(dash + 1, 3);
  // Leading and trailing spaces are allowed ("28 "), nothing else but digits.
  std::size_t b = 0, e = three.size();
  while (b < e && three[b] == ' ') ++b;
  while (e > b && three[e - 1] == ' ') --e;
  if (b == e) return false;
  int value = 0;
  for (std::size_t i = b; i < e; ++i) {
    // The cast matters because isdigit is undefined for negative char values, which non-ASCII
    // bytes can be. A space between digits, as in "2 8", also fails here.
    if (!std::isdigit(static_cast<unsigned char>(three[i]))) return false;
    value = value * 10 + (three[i] - '0');
  }
  level = value;
  return true;
}

void AdsDataManager::probeDevice(const DeviceProbe& probe) {
  // Each callback is tested before its call because a probe may leave some unset. When this
  // condition fails, deviceApiLevel isn't written and keeps its earlier value, 0 on a new record.
  if (probe.isAndroid && probe.isAndroid() && probe.operatingSystem) {
    const std::string os = probe.operatingSystem();
    int level = 0;
    if (parseApiLevel(os, level)) {
      deviceApiLevel = level;
    } else {
      // Level 0 matches none of the levels AdsController checks, so the low-memory rule then
      // depends on adsAreMemoryBound alone.
      deviceApiLevel = 0;
      Log::error("ADS", str("device API level not found in the OS description \"", os, "\"; taken as 0"));
    }
  }
  // Memory and model are probed whatever the API level gave.
  systeMemorySize = probe.systemMemoryMb ? probe.systemMemoryMb() : 0;
  // A negative answer is folded into 0, the one value that stands for unknown memory.
  if (systeMemorySize < 0) systeMemorySize = 0;
  deviceModelName = probe.deviceModel ? probe.deviceModel() : std::string();
}

void AdsDataManager::awake() {
  AdsDataManager* current = instance_.get();
  if (current != nullptr && current != this) {
    world()->destroy(gameObject());
    return;
  }
  instance_ = this;
  world()->dontDestroyOnLoad(gameObject());
  const DeviceProbe& test = testProbe();
  // A set probe counts only if it supplies memory or the OS text; one that has just a device model
  // is passed over for the platform.
  probeDevice(test.systemMemoryMb || test.operatingSystem ? test : DeviceProbe::platform());
  Log::info("ADS",
            str("device: API level ", deviceApiLevel, ", ", systeMemorySize, " MB, model \"", deviceModelName, "\""));
}

void AdsDataManager::onDestroy() {
  // The comparison keeps a destroyed duplicate from clearing the surviving record's pointer.
  if (instance_.get() == this) instance_ = nullptr;
}

// The live ad pointers and the probed device facts are left out, so this list covers settings and
// not run-time state.
void AdsDataManager::describe(Reflect<AdsDataManager>& r) {
  using T = AdsDataManager;
  r.field("admobAppID", &T::admobAppID);
  r.field("vexaAppID", &T::vexaAppID);
  r.field("adMobTestMode_TestAdUnits", &T::adMobTestMode_TestAdUnits);
  r.field("adMobTestMode_RealAdUnits", &T::adMobTestMode_RealAdUnits);
  r.field("vexaTestMode", &T::vexaTestMode);
  r.field("gameTestMode", &T::gameTestMode);
  r.field("testDeviceIDs", &T::testDeviceIDs);
  r.field("SmallBannerAdsOnOff", &T::SmallBannerAdsOnOff);
  r.field("smallBannerID", &T::smallBannerID);
  r.field("MediumBannerAdsOnOff", &T::MediumBannerAdsOnOff);
  r.field("mediumBannerID", &T::mediumBannerID);
  r.field("LargeBannerAdsOnOff", &T::LargeBannerAdsOnOff);
  r.field("largeBannerID", &T::largeBannerID);
  r.field("AdaptiveBannerAdsOnOff", &T::AdaptiveBannerAdsOnOff);
  r.field("adaptiveBannerID", &T::adaptiveBannerID);
  r.field("InterstitialID", &T::InterstitialID);
  r.field("SplashLoadingAdsOnOff", &T::SplashLoadingAdsOnOff);
  r.field("LevelLoadingAdsOnOff", &T::LevelLoadingAdsOnOff);
  r.field("FailAdsOnOff", &T::FailAdsOnOff);
  r.field("CompleteAdsOnOff", &T::CompleteAdsOnOff);
  r.field("PauseAdsOnOff", &T::PauseAdsOnOff);
  r.field("ExitAdsOnOff", &T::ExitAdsOnOff);
  r.field("vexaImageID", &T::vexaImageID);
  r.field("vexaVideoID", &T::vexaVideoID);
  r.field("AdmobRewardedID", &T::AdmobRewardedID);
  r.field("vexaRewardedID", &T::vexaRewardedID);
  r.field("SplashLoadingAds", &T::SplashLoadingAds);
  r.field("LevelLoadingAds", &T::LevelLoadingAds);
  r.field("FailAds", &T::FailAds);
  r.field("CompleteAds", &T::CompleteAds);
  r.field("PauseAds", &T::PauseAds);
  r.field("ExitAds", &T::ExitAds);
  r.field("RewardedAds", &T::RewardedAds);
  r.field("RewardedAdsOnOff", &T::RewardedAdsOnOff);
  r.field("smallBannerPosition", &T::smallBannerPosition);
  r.field("mediumBannerPosition", &T::mediumBannerPosition);
  r.field("largeBannerPosition", &T::largeBannerPosition);
  r.field("adaptiveBannerPosition", &T::adaptiveBannerPosition);
  r.field("AutoAnalyticsForProgression", &T::AutoAnalyticsForProgression);
  r.field("MorethanOneMode", &T::MorethanOneMode);
  r.field("LevelString", &T::LevelString);
  r.field("ModeString", &T::ModeString);
  r.field("smallBannerWidth", &T::smallBannerWidth);
  r.field("smallBannerHeight", &T::smallBannerHeight);
  r.field("mediumBannerWidth", &T::mediumBannerWidth);
  r.field("mediumBannerHeight", &T::mediumBannerHeight);
  r.field("largeBannerWidth", &T::largeBannerWidth);
  r.field("largeBannerHeight", &T::largeBannerHeight);
  r.field("memeoryLimit", &T::memeoryLimit);
  r.field("adsAreMemoryBound", &T::adsAreMemoryBound);
  r.field("interstitialCooldownSeconds", &T::interstitialCooldownSeconds);
}

}  // namespace fw
