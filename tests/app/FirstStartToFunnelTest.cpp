// The services loop through the real scenes, headless, as a player and an
// operator meet it: first start -> the consent dialog (accepted) -> the splash
// -> the menu -> FunMode level 1 -> the ride runs out of time -> the fail
// panel's interstitial is closed -> Home -> the bicycle screen's video pays
// 200 coins -> the progression report of the data folder counts the ride as
// one start and one fail.
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/PrefKeys.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/houseads/AdInventory.h"
#include "sdk/houseads/HouseAdStage.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/RewardBasedVideoAd.h"
#include "sdk/remotesettings/RemoteSettings.h"
#include "sdk/vexa/VexaAds.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

constexpr int kMaxFrames = 20000;  // 1/60 s frames: a scene load or a ride ends well within

std::string activeScene(TestWorld& t) { return t.world().scenes().activeScene().name; }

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
  ASSERT_TRUE(b->interactable) << path;
  b->press();
}

// Frames (with a little real time for the loaders' workers and the ad
// stand-ins' latency) until `done` or kMaxFrames.
template <typename Done>
void frameUntil(TestWorld& t, Done done) {
  for (int i = 0; i < kMaxFrames && !done(); ++i) {
    t.frame();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

void waitForScene(TestWorld& t, const std::string& name) {
  frameUntil(t, [&] { return activeScene(t) == name; });
  ASSERT_EQ(activeScene(t), name) << t.log.joined();
  t.frame(2);
}

// What the operator's report prints for this data folder.
std::string report(const std::filesystem::path& dataDir) {
  const std::string command = "/usr/bin/python3 '" + std::string(FW_SOURCE_DIR) +
                              "/tools/analytics/report' --no-png '" + dataDir.string() + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return "cannot run " + command;
  std::string out;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr) out += buffer.data();
  return out;
}

TEST(FirstStartToFunnel, ConsentSplashFailAdVideoCoinsAndTheReportCountsTheRide) {
  MainThreadQueue::instance().clear();
  MobileAds::reset();
  VexaAds::reset();
  RemoteSettings::instance().reset();
  RewardBasedVideoAd::instance()->reset();
  AdInventory::instance().clear();
  std::string error;
  ASSERT_TRUE(AdInventory::instance().loadFile(std::string(FW_SOURCE_DIR) + "/content/ads/inventory.json", error))
      << error;

  TestWorld t;
  AnalyticsLog::instance().setFolder(t.dataDir());
  ASSERT_TRUE(t.loadScene("Splash"));
  t.frame();
  ASSERT_TRUE(shown(t, "Canvas/Consent")) << "a first start asks for consent first";
  press(t, "Canvas/Consent/Card/Accept");
  waitForScene(t, "MainMenu");
  EXPECT_EQ(Prefs::getInt("Privacy"), 1);

  press(t, "Canvas/Title/Card/Buttons/Play");
  press(t, "Canvas/Modes/Grid/FunMode");
  press(t, "Canvas/Levels/Grid/Level01");
  waitForScene(t, "GamePlay");
  if (shown(t, "Canvas/Tutorial")) press(t, "Canvas/Tutorial/Card/Go");  // level 1's welcome card

  // Nobody pedals: the level's clock runs out and the fail panel shows.
  frameUntil(t, [&] { return shown(t, "Canvas/Fail"); });
  ASSERT_TRUE(shown(t, "Canvas/Fail")) << t.log.joined();
  HouseAdStage* stage = nullptr;
  frameUntil(t, [&] {
    stage = HouseAdStage::existing();
    return stage != nullptr && stage->interstitialShowing() && stage->closeButtonShowing();
  });
  ASSERT_TRUE(stage != nullptr && stage->interstitialShowing()) << "the fail panel's interstitial";
  EXPECT_TRUE(stage->closeInterstitial());
  t.frame();

  press(t, "Canvas/Fail/Card/Home");
  waitForScene(t, "MainMenu");
  const int before = Prefs::getInt(PrefKeys::kTotalCash, 0);
  press(t, "Canvas/Title/Card/Buttons/Bicycles");
  frameUntil(t, [&] {
    stage = HouseAdStage::existing();
    GameObject* watch = findAny(t, "Canvas/Bicycles/Watch");
    if (watch == nullptr || stage == nullptr) return false;
    watch->getComponent<Button>()->press();  // refused until the rewarded video has loaded
    return stage->videoShowing();
  });
  ASSERT_TRUE(stage != nullptr && stage->videoShowing()) << t.log.joined();
  frameUntil(t, [&] { return !stage->videoShowing(); });
  t.frame(2);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash, 0), before + 200);

  const std::string table = report(t.dataDir());
  EXPECT_NE(table.find("FunMode    all levels: 1 starts, 1 fails, 0 wins"), std::string::npos) << table;
  AnalyticsLog::instance().setFolder({});
}

}  // namespace
}  // namespace fw::test
