// The interstitial placements: the priority walk, the low-memory rule, the
// switches, the cool-down, and the first network's interstitial replaced
// after every close.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "sdk/mobileads/InterstitialAd.h"
#include "tests/ads/AdsFixture.h"

namespace fw::test {
namespace {

class AdsControllerTest : public AdsFixture {
 protected:
  // Loads the singletons; the first network's interstitial fills or not,
  // and each Vexa placement is ready or not.
  void setUpNetworks(bool interFills, bool video, bool image, const std::string& fields = "") {
    vexaShown.clear();
    unit(kInter, interFills ? 1.0 : 0.0);
    ASSERT_TRUE(loadServices(fields.empty() ? "\"FailAdsOnOff\":true" : "\"FailAdsOnOff\":true," + fields));
    VexaAds::setReadyForTest(kVideo, video);
    VexaAds::setReadyForTest(kImage, image);
    VexaAds::addStartedListener([this](const std::string& id) { vexaShown = id; });
    w().frame(3);
    ASSERT_TRUE(record().interstitialAd);
    ASSERT_EQ(record().interstitialAd->isLoaded(), interFills);
  }
  // What one placement call showed: "A", the Vexa placement id, or "".
  std::string shownBy(const OptionalText& priority, bool onOff = true) {
    AdsController::Instance()->ShowInterstital(priority, onOff);
    if (record().interstitialAd && record().interstitialAd->showing()) return "A";
    return vexaShown;
  }
  std::string vexaShown;
};

struct WalkCase {
  const char* priority;
  bool interLoaded, videoReady, imageReady;
  const char* shown;
};

TEST_F(AdsControllerTest, PriorityWalkShowsTheFirstReadyAdAndOnlyOne) {
  const WalkCase cases[] = {
      {"AU", true, true, true, "A"},                                        // one ad, though all three are ready
      {"AU", false, true, false, kVideo},                                   // none loaded: the Vexa video
      {"A", false, false, true, kImage},                                    // "A" alone still falls back to Vexa
      {"U", true, false, false, "A"},                                       // "U" alone still shows the first network
      {"U", true, true, true, kVideo},    {"UA", false, false, false, ""},  // nothing ready: nothing, no retry
      {"X", true, true, true, ""},        {"a", true, true, true, ""},
      {"", true, true, true, ""},         {"XA", true, false, false, "A"},  // other characters are skipped
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(std::string("priority \"") + c.priority + "\"");
    SetUp();
    setUpNetworks(c.interLoaded, c.videoReady, c.imageReady);
    EXPECT_EQ(shownBy(std::string(c.priority)), c.shown);
    EXPECT_LE(VexaAds::showCount() + (record().interstitialAd->showing() ? 1 : 0), 1);
  }
}

TEST_F(AdsControllerTest, SwitchOffOrAbsentPriorityShowsNothing) {
  setUpNetworks(true, true, true);
  EXPECT_EQ(shownBy(std::string("AU"), false), "");
  record().FailAds.reset();
  AdsController::Instance()->ShowFailAds();
  record().FailAdsOnOff = true;
  AdsController::Instance()->ShowFailAds();
  EXPECT_FALSE(interstitialUp());
  EXPECT_TRUE(w().log.contains("ShowFailAds failed: the placement's priority string is absent"));
}

struct MemoryCase {
  const char* os;  // Android description; null: not Android
  int memoryMb;
  bool bound;
  bool shows;
};

TEST_F(AdsControllerTest, LowMemoryRule) {
  const MemoryCase cases[] = {
      {"Android OS 9 / API-28 (PKQ1)", 1100, false, false},
      {"Android OS 9 / API-28 (PKQ1)", 1101, false, true},
      {"Android OS 8.0 / API-26 (OPR6)", 512, false, true},
      {"Android OS 8.0 / API-26 (OPR6)", 512, true, false},
      {"Android OS 7.1 / API-25 (NMF26)", 1024, false, false},
      {nullptr, 1024, true, false},                      // memory bound: every API level
      {nullptr, 512, false, true},                       // off Android the API level is 0
      {"Android OS 9 / API-28 (PKQ1)", 0, false, true},  // unknown memory is not small memory
      {nullptr, 0, true, true},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(std::string(c.os ? c.os : "desktop") + ", " + std::to_string(c.memoryMb) + " MB" +
                 (c.bound ? ", memory bound" : ""));
    SetUp();
    device(c.os != nullptr, c.os ? c.os : "", c.memoryMb);
    setUpNetworks(true, false, false, std::string("\"adsAreMemoryBound\":") + (c.bound ? "true" : "false"));
    EXPECT_EQ(shownBy(std::string("A")) == "A", c.shows);
  }
  EXPECT_EQ(w().log.count("device memory unknown"), 1);
}

TEST_F(AdsControllerTest, RemoteMemoryLimitMovesTheRule) {
  device(true, "Android OS 9 / API-28 (PKQ1)", 2048);
  setUpNetworks(true, false, false);
  std::string error;
  ASSERT_TRUE(RemoteSettings::instance().applyDocument(R"({"memeoryLimit": 2048})", "test", true, 200, error));
  EXPECT_EQ(record().memeoryLimit, 2048);
  EXPECT_EQ(shownBy(std::string("A")), "");
}

TEST_F(AdsControllerTest, CloseRestoresTheGameAndReplacesTheInterstitialNextFrame) {
  setUpNetworks(true, false, false);
  Time::setTimeScale(0.25f);  // a water fall's slow motion
  AudioListener::setPause(false);
  std::weak_ptr<InterstitialAd> first = record().interstitialAd;
  ASSERT_EQ(shownBy(std::string("A")), "A");
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(AudioListener::pause());
  closeAd();
  EXPECT_EQ(Time::timeScale(), 0.25f);
  EXPECT_FALSE(AudioListener::pause());
  // Not inside the closing ad's own event: the new one comes in the next frame.
  EXPECT_EQ(record().interstitialAd, first.lock());
  w().frame();
  ASSERT_TRUE(record().interstitialAd);
  EXPECT_NE(record().interstitialAd, first.lock());
  EXPECT_EQ(InterstitialAd::liveCount(), 1);
  w().frame(2);
  EXPECT_TRUE(record().interstitialAd->isLoaded());
  // And the next placement shows the new one.
  EXPECT_EQ(shownBy(std::string("A")), "A");
  closeAd();
  w().frame(3);
  EXPECT_EQ(InterstitialAd::liveCount(), 1);
}

TEST_F(AdsControllerTest, AGameResumedUnderTheAdStaysPausedUntilItCloses) {
  setUpNetworks(true, false, false);
  Time::setTimeScale(1e-7f);  // the pause panel's time scale
  AudioListener::setPause(true);
  // Within a frame, as a resume button does right after hiding the pause
  // panel that fired the ad.
  MainThreadQueue::instance().post([] {
    AdsController::Instance()->ShowInterstital(std::string("A"), true);
    AudioListener::setPause(false);
    Time::setTimeScale(1.0f);
  });
  w().frame();
  ASSERT_TRUE(interstitialUp());
  const double gameTime = Time::time();
  w().frame(30);
  EXPECT_EQ(Time::time(), gameTime);
  EXPECT_TRUE(AudioListener::pause());
  closeAd();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
}

TEST_F(AdsControllerTest, CloseByKeyOnlyOnceTheCloseButtonShows) {
  setUpNetworks(true, false, false);
  ASSERT_EQ(shownBy(std::string("A")), "A");
  w().input().queueKeyDown("return");
  w().frame();
  w().input().queueKeyUp("return");
  w().frame();
  EXPECT_TRUE(interstitialUp());  // the count-down is still running
  for (int i = 0; i < 600 && !stage()->closeButtonShowing(); ++i) w().frame();
  w().frame();
  w().input().queueGamepadButtonDown("a");
  w().frame();
  EXPECT_FALSE(interstitialUp());
  w().input().queueGamepadButtonUp("a");
  w().frame();
  // The next one closes on Esc.
  w().frame(3);
  ASSERT_EQ(shownBy(std::string("A")), "A");
  for (int i = 0; i < 600 && !stage()->closeButtonShowing(); ++i) w().frame();
  w().frame();
  w().input().queueKeyDown("escape");
  w().frame();
  EXPECT_FALSE(interstitialUp());
}

TEST_F(AdsControllerTest, CooldownKeepsASecondInterstitialAwayForAMinute) {
  setUpNetworks(true, true, false, R"("interstitialCooldownSeconds":60)");
  ASSERT_EQ(shownBy(std::string("A")), "A");
  closeAd();
  w().frame(3);
  EXPECT_EQ(shownBy(std::string("U")), "");
  EXPECT_TRUE(w().log.contains("cool-down of 60 s"));
  w().runSeconds(60.0);
  EXPECT_EQ(shownBy(std::string("U")), kVideo);
}

}  // namespace
}  // namespace fw::test
