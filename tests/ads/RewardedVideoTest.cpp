// Rewarded videos: RewardedVideoController (the newer rewarded ad, Vexa
// placement content) and RewardedVideoManager (the older rewarded video,
// Vexa show-and-listen), against the stand-in networks scripted per test.
// The videos are the tiny committed clip (1 s), with the skip button after
// 0.3 s; a finished video pays 200 coins exactly once, everything else pays
// nothing.
#include <string>

#include <gtest/gtest.h>

#include "ads/RewardedVideoController.h"
#include "ads/RewardedVideoManager.h"
#include "common/PrefKeys.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "frontend/CarSelection.h"
#include "sdk/mobileads/RewardedAd.h"
#include "tests/ads/AdsFixture.h"

namespace fw::test {
namespace {

const std::string kClip = std::string(FW_SOURCE_DIR) + "/tests/engine/video/data/tiny.ogv";
constexpr const char* kRewardedUnit = "rw-unit";
constexpr const char* kVexaRewarded = "vexa-rw";

class RewardedVideoTest : public AdsFixture {
 public:
  // The table of cases below drives the fixture from plain functions.
  using AdsFixture::record;
  using AdsFixture::stage;
  using AdsFixture::w;

  // The singletons plus both rewarded components; the first network's unit
  // fills or not, the Vexa placement is ready or not. `order` is RewardedAds.
  void start(bool firstFills, bool vexaReady, const std::string& order = "AU", bool onOff = true,
             const std::string& more = "") {
    AdUnitSpec spec;
    spec.creatives = {"card"};
    spec.fillRate = firstFills ? 1.0 : 0.0;
    spec.latencySeconds = 0.0;
    spec.closeAfterSeconds = 0.3;
    spec.video = kClip;
    AdInventory::instance().setUnit(kRewardedUnit, spec);
    const std::string fields = std::string("\"RewardedAdsOnOff\":") + (onOff ? "true" : "false") +
                               ",\"RewardedAds\":\"" + order + "\",\"AdmobRewardedID\":\"" + kRewardedUnit +
                               "\",\"vexaRewardedID\":\"" + kVexaRewarded + "\"";
    ASSERT_TRUE(loadServices(fields, R"(,{"name":"Rewarded","components":[{"type":"RewardedVideoController"},
                                          {"type":"RewardedVideoManager"}]})" +
                                         more));
    VexaAds::setReadyForTest(kVexaRewarded, vexaReady, kClip, 0.3f);
    w().frame(3);
  }
  RewardedVideoController& controller() { return *RewardedVideoController::Instance(); }
  RewardedVideoManager& manager() { return *RewardedVideoManager::Instance(); }
  int cash() { return Prefs::getInt(PrefKeys::kTotalCash, 0); }
  bool videoUp() { return stage() != nullptr && stage()->videoShowing(); }
  // Frames until the video has played out (and a few more).
  void watchToTheEnd() {
    for (int i = 0; i < 200 && videoUp(); ++i) w().frame();
    ASSERT_FALSE(videoUp());
    w().frame(3);
  }
  void skip() {
    for (int i = 0; i < 100 && videoUp() && !stage()->closeButtonShowing(); ++i) w().frame();
    ASSERT_TRUE(stage()->closeInterstitial());
    w().frame(3);
  }
};

TEST_F(RewardedVideoTest, AFinishedVideoPays200OnceAndTheGameGoesOnAsItWas) {
  start(true, false);
  ASSERT_TRUE(controller().whichAd && controller().whichAd->isLoaded());
  const auto firstAd = controller().whichAd;
  std::string granted;
  controller().OnRewardGranted.addListener([&](const std::string& name) { granted = name; });
  Time::setTimeScale(0.5f);
  controller().ShowRewardedVideo("cash");
  EXPECT_EQ(Prefs::getString(PrefKeys::kRewarded, ""), "cash");
  ASSERT_TRUE(videoUp());
  EXPECT_TRUE(controller().isReward);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(AudioListener::pause());
  ASSERT_NE(stage()->videoPlayer(), nullptr);
  EXPECT_TRUE(stage()->videoPlayer()->isPlaying());
  watchToTheEnd();
  EXPECT_EQ(cash(), 200);
  EXPECT_EQ(granted, "cash");
  EXPECT_FALSE(controller().isReward);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_FALSE(AudioListener::pause());
  // A second earned reward for the same show pays nothing; the closed ad
  // was replaced on a later frame by a new, loaded one.
  controller().OnUserEarnedReward();
  EXPECT_EQ(cash(), 200);
  EXPECT_NE(controller().whichAd, firstAd);
  EXPECT_TRUE(controller().whichAd->isLoaded());
  Time::setTimeScale(1.0f);
}

TEST_F(RewardedVideoTest, TheControllerPaysNothingUnlessItsOwnVideoWasWatched) {
  struct Case {
    const char* what;
    bool firstFills, vexaReady;
    const char* order;
    bool onOff;
    void (*act)(RewardedVideoTest&);
  };
  const Case cases[] = {
      {"skipped (first network)", true, false, "AU", true, [](RewardedVideoTest& t) { t.skip(); }},
      {"skipped (Vexa)", false, true, "UA", true, [](RewardedVideoTest& t) { t.skip(); }},
      {"failed to show: another ad is up", true, false, "AU", true,
       [](RewardedVideoTest& t) {
         // The ad was taken by another show first: its own show fails.
         t.stage()->showInterstitial(AdCreative{"other", "", "", "", Color::white()}, 0.0f, {});
         t.controller().ShowRewardedVideo("cash");
         t.w().frame(2);
         t.stage()->closeInterstitial();
         t.w().frame(2);
       }},
      {"rewarded after a skip", true, false, "AU", true,
       [](RewardedVideoTest& t) {
         t.skip();
         t.controller().OnUserEarnedReward();
         t.controller().AdFinished(VexaShowResult::Finished);
       }},
      {"nothing loaded on either network", false, false, "AU", true,
       [](RewardedVideoTest& t) {
         EXPECT_FALSE(t.controller().isReward);  // no show: no pending flag
         t.controller().OnUserEarnedReward();
       }},
      {"rewarded videos switched off", true, true, "AU", false,
       [](RewardedVideoTest& t) { EXPECT_FALSE(t.videoUp()); }},
      {"switched off while the video plays", true, false, "AU", true,
       [](RewardedVideoTest& t) {
         t.record().RewardedAdsOnOff = false;
         t.watchToTheEnd();
       }},
      {"an order naming no network", true, true, "XY", true, [](RewardedVideoTest& t) { EXPECT_FALSE(t.videoUp()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Prefs::setInt(PrefKeys::kTotalCash, 0);
    start(c.firstFills, c.vexaReady, c.order, c.onOff);
    if (std::string(c.what).rfind("failed to show", 0) != 0) controller().ShowRewardedVideo("cash");
    c.act(*this);
    EXPECT_EQ(Prefs::getString(PrefKeys::kRewarded, ""), "cash");
    EXPECT_EQ(cash(), 0);
    EXPECT_FALSE(controller().isReward);
    EXPECT_TRUE(controller().pendingReward().empty());
    EXPECT_FALSE(videoUp());
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
}

TEST_F(RewardedVideoTest, NonCashRewardsGrantNothingHereButReachTheSceneEvent) {
  start(false, true, "UA");
  std::string granted;
  controller().OnRewardGranted.addListener([&](const std::string& name) { granted = name; });
  controller().ShowRewardedVideo("levelrespawn");
  ASSERT_TRUE(videoUp());
  watchToTheEnd();
  EXPECT_EQ(granted, "levelrespawn");
  EXPECT_EQ(cash(), 0);
  EXPECT_FALSE(controller().isReward);
}

TEST_F(RewardedVideoTest, TheManagerPaysForItsOwnFinishedVideoOnly) {
  // The older video, watched: 200 once.
  start(true, false);
  ASSERT_TRUE(RewardBasedVideoAd::instance()->isLoaded());
  manager().ShowAd("cash");
  EXPECT_EQ(Prefs::getString(PrefKeys::kReward, ""), "cash");
  EXPECT_TRUE(w().log.contains("VideoIsStarted"));
  ASSERT_TRUE(videoUp());
  watchToTheEnd();
  EXPECT_EQ(cash(), 200);
  EXPECT_FALSE(RewardedVideoManager::isRewarded);
  // Reloaded through AdsStarter after the close.
  w().frame(3);
  EXPECT_TRUE(RewardBasedVideoAd::instance()->isLoaded());

  // Vexa: another placement finishing while ours is pending pays nothing;
  // then our skipped video pays nothing either.
  SetUp();
  Prefs::setInt(PrefKeys::kTotalCash, 0);
  start(false, true, "UA");
  VexaAds::setReadyForTest(kVideo, true);
  manager().ShowAd("cash");
  ASSERT_TRUE(videoUp());
  manager().onVexaFinished(kVideo, VexaShowResult::Finished);  // a Vexa interstitial's finish
  EXPECT_EQ(cash(), 0);
  EXPECT_TRUE(RewardedVideoManager::isRewarded);
  skip();
  EXPECT_EQ(cash(), 0);
  EXPECT_FALSE(RewardedVideoManager::isRewarded);

  // Vexa finished: paid; a failure logs its warning and pays nothing.
  VexaAds::setReadyForTest(kVexaRewarded, true, kClip, 0.3f);
  manager().ShowAd("cash");
  watchToTheEnd();
  EXPECT_EQ(cash(), 200);
  VexaAds::setReadyForTest(kVexaRewarded, true, "/nonexistent/video.ogv");
  manager().ShowAd("cash");
  EXPECT_TRUE(w().log.contains("The ad did not finish due to an error."));
  EXPECT_FALSE(RewardedVideoManager::isRewarded);
  EXPECT_EQ(cash(), 200);
}

TEST_F(RewardedVideoTest, CoinsShowAtOnceOnALiveBicycleScreenAndOnReturnOtherwise) {
  Prefs::setInt(PrefKeys::kTotalCash, 50);
  start(true, false, "AU", true,
        R"(,{"name":"Coins","components":[{"type":"Text"}]},
          {"name":"Shop","components":[{"type":"CarSelection","TotalCash":"Coins#Text"}]})");
  Text* coins = w().find("Coins")->getComponent<Text>();
  EXPECT_EQ(coins->text, "50");
  controller().ShowRewardedVideo("cash");
  watchToTheEnd();
  EXPECT_EQ(coins->text, "250");

  // The screen's scene ended while the video played: stored, shown on return.
  controller().ShowRewardedVideo("cash");
  ASSERT_TRUE(videoUp());
  ASSERT_TRUE(w().loadSceneText(R"({"objects":[{"name":"Elsewhere"}]})", "Other"));
  watchToTheEnd();
  EXPECT_EQ(cash(), 450);
  ASSERT_TRUE(w().loadSceneText(R"({"objects":[{"name":"Coins","components":[{"type":"Text"}]},
      {"name":"Shop","components":[{"type":"CarSelection","TotalCash":"Coins#Text"}]}]})",
                                "Shop"));
  w().frame(2);
  EXPECT_EQ(w().find("Coins")->getComponent<Text>()->text, "450");
}

}  // namespace
}  // namespace fw::test
