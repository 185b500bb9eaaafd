#pragma once
// The one record that configures advertising: switches, unit and placement
// identifiers of the two ad networks, priority strings per placement, banner
// sizes and positions, test switches, the analytics key names, the device
// facts of the low-memory rule, and the live ads of the first network.
//
// Values: the built-in defaults below, then the scene's, then the engine
// remote settings' (services/VexaRemote) each time they load. Nothing is
// stored; the record lives in memory for the run.
//
// Single instance: the first record made becomes Instance() and survives
// scene loads; a record in a later scene destroys its own object.
//
// Device probes, each on its own: on Android the API level is read from the
// three characters after the first "-" of the OS description (a text
// without "-", or one whose three characters do not parse, leaves it 0 with
// a log line); system memory (MB) and the model are probed whatever the API
// level gave. Off Android the API level stays 0.
//
// Interstitial cool-down (our own setting): interstitialCooldownSeconds, real
// seconds that must pass after an interstitial opens before the next one
// may show (default 60; 0 switches the cool-down off).
#include <memory>
#include <string>
#include <vector>

#include "ads/BannerPosition.h"
#include "ads/DeviceProbe.h"
#include "ads/OptionalText.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;

class AdsDataManager : public Component {
 public:
  static AdsDataManager* Instance();

  std::string admobAppID;
  std::string vexaAppID;
  bool adMobTestMode_TestAdUnits = false;
  bool adMobTestMode_RealAdUnits = false;
  bool vexaTestMode = false;
  bool gameTestMode = false;
  std::vector<std::string> testDeviceIDs;
  bool SmallBannerAdsOnOff = false;
  std::string smallBannerID;
  bool MediumBannerAdsOnOff = false;
  std::string mediumBannerID;
  bool LargeBannerAdsOnOff = false;
  std::string largeBannerID;
  bool AdaptiveBannerAdsOnOff = false;
  std::string adaptiveBannerID;
  std::string InterstitialID;
  bool SplashLoadingAdsOnOff = false;
  bool LevelLoadingAdsOnOff = false;
  bool FailAdsOnOff = false;
  bool CompleteAdsOnOff = false;
  bool PauseAdsOnOff = false;
  bool ExitAdsOnOff = false;
  std::string vexaImageID;
  std::string vexaVideoID;
  std::string AdmobRewardedID;
  std::string vexaRewardedID;
  OptionalText SplashLoadingAds;
  OptionalText LevelLoadingAds;
  OptionalText FailAds;
  OptionalText CompleteAds;
  OptionalText PauseAds;
  OptionalText ExitAds;
  OptionalText RewardedAds;
  bool RewardedAdsOnOff = false;
  BannerPosition smallBannerPosition = BannerPosition::top;
  BannerPosition mediumBannerPosition = BannerPosition::top;
  BannerPosition largeBannerPosition = BannerPosition::top;
  BannerPosition adaptiveBannerPosition = BannerPosition::top;
  bool AutoAnalyticsForProgression = false;
  bool MorethanOneMode = false;
  OptionalText LevelString;
  OptionalText ModeString;
  int smallBannerWidth = 320;
  int smallBannerHeight = 50;
  int mediumBannerWidth = 320;
  int mediumBannerHeight = 100;
  int largeBannerWidth = 300;
  int largeBannerHeight = 250;
  // The first network's documented test identifiers (sdk/mobileads/MobileAds.h).
  std::string admobTestAppId;
  std::string admobBannerTestId;
  std::string admobInterTestId;
  std::string admobRewardedTestId;
  std::string nativeTestId;
  // Live ads of the first network, written only by AdsStarter.
  std::shared_ptr<BannerView> smallBanner;
  std::shared_ptr<BannerView> mediumBanner;
  std::shared_ptr<BannerView> largeBanner;
  std::shared_ptr<BannerView> adaptiveBanner;
  std::shared_ptr<InterstitialAd> interstitialAd;
  std::shared_ptr<RewardBasedVideoAd> rewardBasedVideoAd;
  int memeoryLimit = 1100;  // MB
  int deviceApiLevel = 0;
  int systeMemorySize = 0;  // MB; 0 when the probe could not tell
  std::string deviceModelName;
  bool adsAreMemoryBound = false;
  int interstitialCooldownSeconds = 60;  // real seconds; 0: no cool-down

  AdsDataManager();

  // Reads the API level from an Android OS description; false when it has
  // no "-" or the three characters after it are no decimal integer.
  static bool parseApiLevel(const std::string& description, int& level);
  // The device the next record probes (tests); an empty probe means the platform.
  static void setDeviceProbe(const DeviceProbe& probe);
  void probeDevice(const DeviceProbe& probe);

  void awake() override;
  void onDestroy() override;

  static void describe(Reflect<AdsDataManager>& r);

 private:
  static Ref<AdsDataManager> instance_;
};

}  // namespace fw
