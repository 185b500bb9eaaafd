// The shipped wiring, end to end: the AdServices template of the first scene
// and the real menu scene; the bicycle screen's video button plays the
// shipped rewarded video (content/video/reward.ogv) through the stand-in
// network and its end pays 200 coins once, shown on the screen.
#include <string>

#include <gtest/gtest.h>

#include "ads/RewardedVideoController.h"
#include "common/PrefKeys.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/houseads/AdInventory.h"
#include "sdk/houseads/HouseAdStage.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/RewardBasedVideoAd.h"
#include "sdk/remotesettings/RemoteSettings.h"
#include "sdk/vexa/VexaAds.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

GameObject* findAny(TestWorld& t, const std::string& path) { return t.findAny(path); }

TEST(RewardedVideoMenuTest, TheBicycleScreensVideoButtonPays200CoinsOnce) {
  MainThreadQueue::instance().clear();
  MobileAds::reset();
  MobileAds::setInitMode(MobileAds::InitMode::Synchronous);
  VexaAds::reset();
  RemoteSettings::instance().reset();
  RewardBasedVideoAd::instance()->reset();
  AdInventory::instance().clear();
  std::string error;
  ASSERT_TRUE(AdInventory::instance().loadFile(std::string(FW_SOURCE_DIR) + "/content/ads/inventory.json", error))
      << error;

  TestWorld t(1.0 / 30.0);
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"AdServices","template":"AdServices"}]})", "First"));
  t.frame(2);
  ASSERT_TRUE(t.loadScene("MainMenu"));
  t.runSeconds(2.0);  // the rewarded ad loads (1 s latency in the inventory)
  ASSERT_NE(RewardedVideoController::Instance(), nullptr);
  findAny(t, "Canvas/Title")->setActive(false);
  findAny(t, "Canvas/Bicycles")->setActive(true);
  t.frame();
  Text* coins = findAny(t, "Canvas/Bicycles/Coins/Count")->getComponent<Text>();
  EXPECT_EQ(coins->text, "0");

  findAny(t, "Canvas/Bicycles/Watch")->getComponent<Button>()->press();
  HouseAdStage* stage = HouseAdStage::existing();
  ASSERT_TRUE(stage != nullptr && stage->videoShowing());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // A second press while the video plays changes nothing.
  findAny(t, "Canvas/Bicycles/Watch")->getComponent<Button>()->press();
  for (int i = 0; i < 30 * 12 && stage->videoShowing(); ++i) t.frame();
  EXPECT_FALSE(stage->videoShowing());
  t.frame(2);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash, 0), 200);
  EXPECT_EQ(coins->text, "200");
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace fw::test
