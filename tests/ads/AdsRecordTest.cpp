// The ad record's single instance across scene loads, its device probes, the
// networks' start-up (at once, on a worker thread, late) and the remote
// settings laid over the scene's values.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "sdk/mobileads/BannerView.h"
#include "sdk/mobileads/InterstitialAd.h"
#include "tests/ads/AdsFixture.h"

namespace fw::test {
namespace {

using AdsRecordTest = AdsFixture;

// The third character may be a blank: "API-28 (" gives "28 " and so 28. The text before the dash
// does not matter, as "x-123" shows.
TEST_F(AdsRecordTest, ApiLevelParsesTheThreeCharactersAfterTheFirstDash) {
  const std::pair<const char*, int> good[] = {
      {"Android OS 9 / API-28 (PKQ1.180904.001)", 28}, {"Android OS 11 / API-30 (RP1A)", 30}, {"x-123", 123}};
  for (const auto& [text, level] : good) {
    // -1 is none of the expected levels, so a parser that returned true without writing the result
    // would be noticed.
    int parsed = -1;
    EXPECT_TRUE(AdsDataManager::parseApiLevel(text, parsed)) << text;
    EXPECT_EQ(parsed, level) << text;
  }
  // In order: no dash at all, fewer than three characters after it, a letter in front of the
  // digits, and three blanks with no digit.
  for (const char* bad : {"Android OS 9", "API-2", "API-x28", "API-   "}) {
    int parsed = -1;
    EXPECT_FALSE(AdsDataManager::parseApiLevel(bad, parsed)) << bad;
  }
}

TEST_F(AdsRecordTest, ProbesAreIndependentOfABadDescription) {
  // This text has no dash, so the level cannot be read and stays 0; the memory and model probes
  // must still be taken.
  device(true, "Android without a level", 3072);
  ASSERT_TRUE(loadServices());
  EXPECT_EQ(record().deviceApiLevel, 0);
  EXPECT_EQ(record().systeMemorySize, 3072);
  EXPECT_EQ(record().deviceModelName, "Test");
  EXPECT_TRUE(w().log.contains("device API level not found"));
}

TEST_F(AdsRecordTest, DesktopLeavesTheApiLevelZeroAndKeepsTheDefaults) {
  // This text does have a dash, followed by "18-", yet the level must stay 0 because the probe
  // says the device is not Android.
  device(false, "Linux 6.1.0-18-amd64", 8192);
  // The record is loaded without a single field, so the values below are the component's own
  // defaults and not the fixture's.
  ASSERT_TRUE(w().loadSceneText(R"({"objects":[{"name":"R","components":[{"type":"AdsDataManager"}]}]})"));
  EXPECT_EQ(record().deviceApiLevel, 0);
  EXPECT_EQ(record().smallBannerWidth, 320);
  EXPECT_EQ(record().mediumBannerHeight, 100);
  EXPECT_EQ(record().largeBannerWidth, 300);
  EXPECT_EQ(record().largeBannerHeight, 250);
  EXPECT_EQ(record().memeoryLimit, 1100);
  EXPECT_EQ(record().interstitialCooldownSeconds, 60);
  EXPECT_FALSE(record().FailAds.has_value());
}

TEST_F(AdsRecordTest, SingletonsSurviveASceneLoadAndLaterCopiesDestroyThemselves) {
  ASSERT_TRUE(loadServices(R"("FailAdsOnOff":true)"));
  AdsDataManager* first = AdsDataManager::Instance();
  AdsStarter* starter = AdsStarter::Instance();
  AdsController* controller = AdsController::Instance();
  std::string error;
  // "UA" differs from the first scene's "AU" and the later scene's "A", so the check below tells
  // whether the surviving record kept its remote value or was overwritten by a scene.
  ASSERT_TRUE(RemoteSettings::instance().applyDocument(R"({"FailAds":"UA"})", "test", true, 200, error));
  ASSERT_TRUE(
      w().loadSceneText(R"({"objects":[)" + servicesObject(R"("FailAdsOnOff":false,"FailAds":"A")") + "]}", "Later"));
  // Lets the later copies go before the records are counted.
  w().frame(2);
  EXPECT_EQ(AdsDataManager::Instance(), first);
  EXPECT_EQ(AdsStarter::Instance(), starter);
  EXPECT_EQ(AdsController::Instance(), controller);
  EXPECT_TRUE(first->FailAdsOnOff);
  EXPECT_EQ(first->FailAds, std::optional<std::string>("UA"));
  EXPECT_EQ(w().world().findObjectsOfType<AdsDataManager>().size(), 1u);
  // The later scene carries an AdsStarter with initAdsOnStart set as well; it must not start the
  // network a second time.
  EXPECT_EQ(MobileAds::initializeCalls(), 1);
}

TEST_F(AdsRecordTest, WorkerThreadAndLateStartRequestOnTheMainThread) {
  for (double delay : {0.0, 0.15}) {
    SCOPED_TRACE(delay);
    // Each delay needs a fresh world. SetUp also puts the start mode back to synchronous, so the
    // worker mode has to be set after it and before the scene loads.
    SetUp();
    MobileAds::setInitMode(MobileAds::InitMode::WorkerThread, delay);
    ASSERT_TRUE(loadServices(R"("FailAdsOnOff":true,"SmallBannerAdsOnOff":true)"));
    // The worker's delay runs in real time, which headless frames do not spend, hence the sleep.
    // 500 rounds of 2 ms give at least a second for a delay of 0.15 s, and the loop ends as soon
    // as the request has been made.
    for (int i = 0; i < 500 && !record().interstitialAd; ++i) {
      w().frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(record().interstitialAd) << "RequestAds never ran";
    EXPECT_TRUE(record().smallBanner);
    // The answer from the worker must lead to one request, not one for each frame waited.
    EXPECT_EQ(w().log.count("Inter is Requested"), 1);
  }
}

TEST_F(AdsRecordTest, RequestsFollowTheSwitchesAndTestUnits) {
  // Both test modes are asked for at once. The test ad units win: the real-unit mode is switched
  // off and its device id is not passed on, as the two checks after the interstitial's show.
  ASSERT_TRUE(loadServices(R"("adMobTestMode_TestAdUnits":true,"adMobTestMode_RealAdUnits":true,
      "testDeviceIDs":["dev-1"],"SmallBannerAdsOnOff":true,"MediumBannerAdsOnOff":true,
      "LargeBannerAdsOnOff":true,"AdaptiveBannerAdsOnOff":true)"));
  w().frame(2);
  EXPECT_FALSE(record().interstitialAd);  // every placement is off
  EXPECT_FALSE(record().adMobTestMode_RealAdUnits);
  EXPECT_TRUE(MobileAds::requestConfiguration().testDeviceIds.empty());
  for (const auto* banner :
       {&record().smallBanner, &record().mediumBanner, &record().largeBanner, &record().adaptiveBanner}) {
    ASSERT_TRUE(*banner);
    EXPECT_EQ((*banner)->unitId(), MobileAds::kTestBannerId);
    EXPECT_FALSE((*banner)->visible());  // hidden until a panel shows it
  }
  EXPECT_TRUE(record().adaptiveBanner->size().adaptive);
  // The adaptive banner takes its width from the screen, so it must come out wider than the small
  // banner's fixed 320.
  EXPECT_GT(record().adaptiveBanner->size().width, 320);
}

TEST_F(AdsRecordTest, AFailedStartOfOneNetworkStillStartsTheOther) {
  MobileAds::setInitFailure(true);
  ASSERT_TRUE(loadServices());
  w().frame();
  EXPECT_TRUE(VexaAds::isInitialized());
  // The id comes from the fixture's vexaAppID, so the second network was started with the record's
  // data despite the first one's failure.
  EXPECT_EQ(VexaAds::gameId(), "game-1");
  EXPECT_TRUE(w().log.contains("first ad network initialisation failed"));
}

TEST_F(AdsRecordTest, RemoteSettingsOverwriteTheSceneAndWrongTypesAreIgnored) {
  ASSERT_TRUE(loadServices(R"("FailAdsOnOff":true,"memeoryLimit":900)"));
  std::string error;
  // Good and bad values are mixed on purpose: a wrong type must cost only its own key.
  // memeoryLimit stays at the scene's 900, not the default 1100, and FailAds stays "AU", while
  // CompleteAds, which comes after both, still changes.
  ASSERT_TRUE(RemoteSettings::instance().applyDocument(
      R"({"FailAdsOnOff":false,"splashInterstitialID":"inter-2","memeoryLimit":"lots","FailAds":7,
          "CompleteAds":"UA","interstitialCooldownSeconds":0})",
      "test", true, 200, error));
  EXPECT_FALSE(record().FailAdsOnOff);
  EXPECT_EQ(record().InterstitialID, "inter-2");
  EXPECT_EQ(record().memeoryLimit, 900);
  EXPECT_EQ(record().FailAds, std::optional<std::string>("AU"));
  EXPECT_EQ(record().CompleteAds, std::optional<std::string>("UA"));
  EXPECT_EQ(record().interstitialCooldownSeconds, 0);
  EXPECT_TRUE(w().log.contains("\"memeoryLimit\" is not an integer"));
  EXPECT_TRUE(w().log.contains("\"FailAds\" is not text"));
  // A report without any key leaves everything as it was.
  ASSERT_TRUE(RemoteSettings::instance().applyDocument("{}", "test", true, 200, error));
  // An absent key keeps the last remote value; it does not bring back the scene's "inter-unit".
  EXPECT_EQ(record().InterstitialID, "inter-2");
  EXPECT_FALSE(record().FailAdsOnOff);
}

}  // namespace
}  // namespace fw::test
