#pragma once
// A headless world with the advertising singletons of the first scene and
// stand-in networks configured per test: the inventory's units (fill,
// failure, latency), the first network's start (at once or on a worker
// thread, with a delay) and a device of the test's choosing.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "ads/AdsDataManager.h"
#include "ads/AdsStarter.h"
#include "engine/core/MainThreadQueue.h"
#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/houseads/AdInventory.h"
#include "sdk/houseads/HouseAdStage.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/RewardBasedVideoAd.h"
#include "sdk/remotesettings/RemoteSettings.h"
#include "sdk/vexa/VexaAds.h"
#include "tests/support/TestWorld.h"

namespace fw::test {

class AdsFixture : public ::testing::Test {
 protected:
  static constexpr const char* kInter = "inter-unit";
  static constexpr const char* kVideo = "vexa-video";
  static constexpr const char* kImage = "vexa-image";

  // A fresh world each time, so a table of cases can start over per case.
  void SetUp() override {
    world_.reset();
    world_ = std::make_unique<TestWorld>();
    MainThreadQueue::instance().clear();
    MobileAds::reset();
    MobileAds::setInitMode(MobileAds::InitMode::Synchronous);
    VexaAds::reset();
    RemoteSettings::instance().reset();
    RewardBasedVideoAd::instance()->reset();
    AnalyticsLog::instance().setFolder({});
    AnalyticsLog::instance().clearRecent();
    AdInventory& inv = AdInventory::instance();
    inv.clear();
    inv.setCreative(AdCreative{"card", "A card", "text", "", Color::white()});
    unit(kInter);
    unit("banner-unit");
    device(false, "", 4096);
  }
  void TearDown() override {
    AdsDataManager::setDeviceProbe(DeviceProbe{});
    MainThreadQueue::instance().clear();
  }

  // A unit of the inventory that fills (fill 1), fails (failure 1) or never answers (latency < 0).
  static void unit(const std::string& id, double fill = 1.0, double latency = 0.0, double failure = 0.0) {
    AdUnitSpec spec;
    spec.creatives = {"card"};
    spec.fillRate = fill;
    spec.latencySeconds = latency;
    spec.failureRate = failure;
    AdInventory::instance().setUnit(id, spec);
  }
  static void device(bool android, std::string os, int memoryMb) {
    AdsDataManager::setDeviceProbe(DeviceProbe{[android] { return android; }, [os] { return os; },
                                               [memoryMb] { return memoryMb; }, [] { return std::string("Test"); }});
  }

 public:
  // The singletons' object, as the first scene carries it, with `recordFields` added to the record.
  static std::string servicesObject(const std::string& recordFields = "", bool initOnStart = true) {
    return std::string(R"({"name":"AdServices","components":[
      {"type":"AdsDataManager","InterstitialID":"inter-unit","smallBannerID":"banner-unit",
       "mediumBannerID":"banner-unit","largeBannerID":"banner-unit","adaptiveBannerID":"banner-unit",
       "vexaVideoID":"vexa-video","vexaImageID":"vexa-image","vexaAppID":"game-1",
       "FailAds":"AU","CompleteAds":"AU","PauseAds":"AU","LevelLoadingAds":"AU","SplashLoadingAds":"AU",
       "LevelString":"Level","ModeString":"GameMode","interstitialCooldownSeconds":0)") +
           (recordFields.empty() ? "" : "," + recordFields) + R"(},
      {"type":"AdsStarter","initAdsOnStart":)" +
           (initOnStart ? "true" : "false") + R"(},
      {"type":"AdsController"},{"type":"VexaRemote"}]})";
  }

 protected:
  bool loadServices(const std::string& recordFields = "", const std::string& more = "") {
    return w().loadSceneText(R"({"objects":[)" + servicesObject(recordFields) + more + "]}", "First");
  }

  AdsDataManager& record() { return *AdsDataManager::Instance(); }
  HouseAdStage* stage() { return HouseAdStage::existing(); }
  bool interstitialUp() { return stage() != nullptr && stage()->interstitialShowing(); }
  // Runs frames until the close button shows, then closes the ad as a click would.
  void closeAd() {
    for (int i = 0; i < 600 && stage() && !stage()->closeButtonShowing(); ++i) w().frame();
    ASSERT_TRUE(stage() && stage()->closeInterstitial());
  }

  TestWorld& w() { return *world_; }
  std::unique_ptr<TestWorld> world_;
};

}  // namespace fw::test
