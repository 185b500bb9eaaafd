// The consent dialog of the real first scene ("Splash"), headless: the first
// start, accept, decline, a stray stored value, withdrawal from the menu's
// settings screen, a splash video that never starts, and the privacy link.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/PrefKeys.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/ConsentSettings.h"
#include "frontend/GDPRCompliance.h"
#include "frontend/SplashVideoSource.h"
#include "frontend/StoreLink.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/vexa/VexaAds.h"
#include "sdk/vexa/VexaMetaData.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

constexpr int kMaxFrames = 20000;

std::string activeScene(TestWorld& t) { return t.world().scenes().activeScene().name; }

// An object by path from an active root, itself active or not.
GameObject* findAny(TestWorld& t, const std::string& path) { return t.findAny(path); }

bool shown(TestWorld& t, const std::string& path) {
  GameObject* o = findAny(t, path);
  return o != nullptr && o->activeInHierarchy();
}

void press(TestWorld& t, const std::string& path) {
  GameObject* o = findAny(t, path);
  ASSERT_NE(o, nullptr) << path;
  Button* b = o->getComponent<Button>();
  ASSERT_NE(b, nullptr) << path;
  b->press();
}

// Frames until `name` is the active scene; the game seconds that took.
double waitForScene(TestWorld& t, const std::string& name) {
  const double from = Time::unscaledTime();
  for (int i = 0; i < kMaxFrames && activeScene(t) != name; ++i) {
    t.frame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // lets the loader's worker build
  }
  EXPECT_EQ(activeScene(t), name) << t.log.joined();
  return Time::unscaledTime() - from;
}

std::optional<std::string> vexaConsent() { return VexaMetaData::received("gdpr", "consent"); }

struct ConsentDialogTest : ::testing::Test {
  void SetUp() override { VexaMetaData::clearReceived(); }
  TestWorld t;
};

TEST_F(ConsentDialogTest, UnansweredStartsShowThePanelWithTheNetworksStarting) {
  // Never written, 0, and a stray 2 (which must not hold the game at its first screen).
  for (std::optional<int> stored : std::vector<std::optional<int>>{std::nullopt, 0, 2}) {
    SCOPED_TRACE(stored ? std::to_string(*stored) : "unset");
    TestWorld w;
    if (stored) Prefs::setInt(PrefKeys::kPrivacy, *stored);
    ASSERT_TRUE(w.loadScene("Splash"));
    w.frame(3);
    EXPECT_TRUE(shown(w, "Canvas/Consent"));
    EXPECT_FALSE(shown(w, "Canvas/Splash"));
    EXPECT_FALSE(shown(w, "Canvas/Loading"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::kControlSelected), 1);
    EXPECT_GE(MobileAds::initializeCalls(), 1);
    EXPECT_TRUE(VexaAds::isInitialized());
    EXPECT_EQ(findAny(w, "Canvas/Consent/Card/Heading")->getComponent<Text>()->text, "Privacy Concerns & Data Usage");
    EXPECT_EQ(findAny(w, "Canvas/Consent/Card/Company")->getComponent<Text>()->text, "Tarnvik");
    EXPECT_EQ(w.log.contains("counted as not given"), stored == 2);
    w.runSeconds(20.0);
    EXPECT_EQ(activeScene(w), "Splash") << "the panel waits for an answer";
  }
}

TEST_F(ConsentDialogTest, AcceptPlaysTheSplashThenTheMenuAndTheNextStartSkipsThePanel) {
  ASSERT_TRUE(t.loadScene("Splash"));
  t.frame();
  Button* accept = findAny(t, "Canvas/Consent/Card/Accept")->getComponent<Button>();
  accept->press();
  GDPRCompliance::Instance()->ConsentGiven();  // a second accept starts no second load
  EXPECT_EQ(Prefs::getInt(PrefKeys::kPrivacy), 1);
  EXPECT_EQ(vexaConsent(), "true");
  EXPECT_TRUE(t.log.contains("accept pressed again"));
  t.frame();
  EXPECT_FALSE(shown(t, "Canvas/Consent"));
  EXPECT_TRUE(shown(t, "Canvas/Splash"));
  // The title card runs 2.5 s; the menu comes after it, not before.
  EXPECT_GE(waitForScene(t, "MainMenu"), 2.4);

  t.reopenPrefs();
  ASSERT_TRUE(t.loadScene("Splash"));
  t.frame();
  EXPECT_FALSE(shown(t, "Canvas/Consent"));
  EXPECT_TRUE(shown(t, "Canvas/Splash"));
  waitForScene(t, "MainMenu");
}

TEST_F(ConsentDialogTest, DeclineGoesOnWithoutConsentAndIsRemembered) {
  ASSERT_TRUE(t.loadScene("Splash"));
  t.frame();
  press(t, "Canvas/Consent/Card/Decline");
  EXPECT_EQ(Prefs::getInt(PrefKeys::kPrivacy), 0);
  EXPECT_EQ(vexaConsent(), "false");
  waitForScene(t, "MainMenu");

  t.reopenPrefs();
  ASSERT_TRUE(t.loadScene("Splash"));
  t.frame();
  EXPECT_FALSE(shown(t, "Canvas/Consent")) << "a declined player is not asked at every start";
  waitForScene(t, "MainMenu");
  EXPECT_EQ(Prefs::getInt(PrefKeys::kPrivacy), 0);
}

TEST_F(ConsentDialogTest, SettingsScreenGivesAndWithdrawsConsent) {
  Prefs::setInt(PrefKeys::kConsentAnswered, 1);  // declined earlier
  ASSERT_TRUE(t.loadScene("MainMenu"));
  findAny(t, "Canvas/Settings")->setActive(true);
  t.frame();
  EXPECT_TRUE(shown(t, "Canvas/Settings/Privacy/Give"));
  EXPECT_FALSE(shown(t, "Canvas/Settings/Privacy/Withdraw"));
  press(t, "Canvas/Settings/Privacy/Give");
  t.frame();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kPrivacy), 1);
  EXPECT_EQ(vexaConsent(), "true");
  EXPECT_TRUE(shown(t, "Canvas/Settings/Privacy/Withdraw"));
  EXPECT_EQ(activeScene(t), "MainMenu");

  press(t, "Canvas/Settings/Privacy/Withdraw");
  waitForScene(t, "Splash");
  t.frame();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kPrivacy), 0);
  EXPECT_EQ(vexaConsent(), "false");
  EXPECT_TRUE(shown(t, "Canvas/Consent")) << "the first scene asks again";
}

// A video that reports its length but never shows a frame.
class StuckVideo : public Component, public SplashVideoSource {
 public:
  void playSplash() override {}
  long splashFrame() const override { return 0; }
  bool splashPlaying() const override { return false; }
  double splashLengthSeconds() const override { return length; }
  double length = 3.0;
  static void describe(Reflect<StuckVideo>& r) { r.field("length", &StuckVideo::length); }
};

TEST_F(ConsentDialogTest, ASplashVideoThatNeverStartsTimesOutIntoTheMenu) {
  TypeRegistry::instance().add<StuckVideo>("StuckVideo");
  Prefs::setInt(PrefKeys::kPrivacy, 1);
  for (double length : {3.0, 0.0}) {  // known: length + 5 s; unknown: 10 s
    SCOPED_TRACE(length);
    TestWorld w;
    Prefs::setInt(PrefKeys::kPrivacy, 1);
    ASSERT_TRUE(w.loadScene("Splash"));
    GameObject* splash = findAny(w, "Canvas/Splash");
    StuckVideo* stuck = splash->addComponent<StuckVideo>();
    stuck->length = length;
    w.find("Consent")->getComponent<GDPRCompliance>()->splashVideo = stuck;
    const double limit = length > 0.0 ? length + 5.0 : 10.0;
    // Real time until the dialog gives up and shows the loading panel; the
    // menu's background build after it depends on the machine, so it is not timed.
    const double from = Time::unscaledTime();
    for (int i = 0; i < kMaxFrames && !shown(w, "Canvas/Loading"); ++i) w.frame();
    const double took = Time::unscaledTime() - from;
    EXPECT_GE(took, limit - 0.1);
    EXPECT_LT(took, limit + 0.5);
    waitForScene(w, "MainMenu");
    EXPECT_TRUE(w.log.contains("did not finish within"));
  }
}

TEST_F(ConsentDialogTest, PrivacyLinkOpensOnlyWebAddresses) {
  std::vector<std::string> opened;
  StoreLink::setOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  ASSERT_TRUE(t.loadScene("Splash"));
  t.frame();
  press(t, "Canvas/Consent/Card/PrivacyPolicy");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);

  GDPRCompliance* dialog = GDPRCompliance::Instance();
  ASSERT_NE(dialog, nullptr);
  const std::vector<std::string> refused = {"file:///etc/passwd", "javascript:alert(1)", "https://",      "http:///x",
                                            "https://a b",        "sh -c 'x'",           "HTTPS-ish://x", ""};
  for (const std::string& url : refused) dialog->OpenURL(url);
  dialog->OpenURL("http://example.org/privacy");
  StoreLink::setOpener({});
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "http://example.org/privacy");
}

}  // namespace
}  // namespace fw::test
