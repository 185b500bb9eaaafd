// The time trials in the real "MainMenu" scene: the mode screen's trial
// button, the trial level screen over "UnlockLevel", the start of a trial,
// and the bicycle screen's choice reaching the trials.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/CarSelection.h"
#include "frontend/MenuController.h"
#include "frontend/TestModeSwitch.h"
#include "ride/GameManager.h"
#include "ride/ReplayStore.h"
#include "ride/RideRecorder.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

GameObject* findAny(TestWorld& t, const std::string& path) { return t.findAny(path); }

Button* trial(TestWorld& t, int n) {
  char path[48];
  std::snprintf(path, sizeof path, "Canvas/Trials/Grid/Trial%02d", n);
  GameObject* o = findAny(t, path);
  return o != nullptr ? o->getComponent<Button>() : nullptr;
}

void openTrials(TestWorld& t) {
  ASSERT_TRUE(t.loadScene("MainMenu"));
  t.frame();
  t.world().findObjectOfType<MenuController>()->SetScreens(1);
  t.frame();
  Button* mode = findAny(t, "Canvas/Modes/Grid/TimeTrial")->getComponent<Button>();
  ASSERT_TRUE(mode->interactable) << "\"TimeTraimMode\" 1 opens the button";
  mode->press();
  t.frame();
  ASSERT_TRUE(findAny(t, "Canvas/Trials")->activeInHierarchy());
}

TEST(TrialMenuTest, TheTrialButtonOpensOnlyOnceTheTrialsAreWon) {
  TestWorld t;
  ASSERT_TRUE(t.loadScene("MainMenu"));
  t.frame();
  t.world().findObjectOfType<MenuController>()->SetScreens(1);
  t.frame();
  EXPECT_FALSE(findAny(t, "Canvas/Modes/Grid/TimeTrial")->getComponent<Button>()->interactable);
  EXPECT_TRUE(findAny(t, "Canvas/Modes/Grid/TimeTrial/Lock")->activeSelf());
}

TEST(TrialMenuTest, TheLevelScreenOpensTrialsUpToTheUnlockCountAndStartsTheChosenOne) {
  TestWorld t;
  Prefs::setInt(PrefKeys::kTimeTraimMode, 1);
  Prefs::setInt(PrefKeys::kUnlockLevel, 2);
  openTrials(t);
  for (int n = 1; n <= 40; ++n) {
    Button* b = trial(t, n);
    ASSERT_NE(b, nullptr) << n;
    EXPECT_EQ(b->interactable, n <= 3) << "trial " << n;
    EXPECT_EQ(findAny(t, str("Canvas/Trials/Grid/Trial", n < 10 ? "0" : "", n, "/Lock"))->activeSelf(), n > 3);
  }
  trial(t, 3)->press();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kMode), 3);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kCurrentLevel), 2);
  EXPECT_EQ(Prefs::getString(PrefKeys::kGameMode), "TimeTrial");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (t.world().scenes().activeScene().name != "TimeTrial" && std::chrono::steady_clock::now() < until) {
    t.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(t.world().scenes().activeScene().name, "TimeTrial");
}

// The trial screen's Watch: the best ride of the last trial ridden, else of
// the highest trial that has one; pressing it rides that best as recorded.
TEST(TrialMenuTest, WatchPlaysTheBestRideOfTheLastTrialRidden) {
  TestWorld t;
  auto* recorder = static_cast<RideRecorder*>(
      t.world().addSystem(std::make_unique<RideRecorder>(t.dataDir() / ReplayStore::kFolder)));
  Prefs::setInt(PrefKeys::kTimeTraimMode, 1);
  Prefs::setInt(PrefKeys::kUnlockLevel, 10);
  Prefs::setInt(PrefKeys::kCurrentLevel, 3);  // trial 4 ridden last
  openTrials(t);
  Button* watch = findAny(t, "Canvas/Trials/Watch")->getComponent<Button>();
  Text* caption = findAny(t, "Canvas/Trials/Watch/Label")->getComponent<Text>();
  EXPECT_FALSE(watch->interactable);
  EXPECT_EQ(caption->text, "Win a trial to watch your best ride");

  ReplayFile best;
  best.mode = ReplayFile::kTrialMode;
  best.level = 6;
  best.bicycle = 2;
  best.outcome = "Complete";
  best.reason = "finish";
  best.time = 41.25;
  best.frames.resize(3);
  std::string why;
  ASSERT_FALSE(ReplayStore(t.dataDir() / ReplayStore::kFolder).keep(best, why).empty()) << why;
  best.level = 4;
  best.time = 39.7;
  ASSERT_FALSE(ReplayStore(t.dataDir() / ReplayStore::kFolder).keep(best, why).empty()) << why;
  // Shown again, the screen offers trial 4's best (the last ridden), not trial 6's.
  t.world().findObjectOfType<MenuController>()->SetScreens(1);
  t.frame();
  findAny(t, "Canvas/Modes/Grid/TimeTrial")->getComponent<Button>()->press();
  t.frame();
  EXPECT_TRUE(watch->interactable);
  EXPECT_EQ(caption->text, "Watch your best: trial 4, " + GameManager::formatRideTime(39.7f));
  // With no best of the last one, the highest trial with one.
  Prefs::setInt(PrefKeys::kCurrentLevel, 8);
  t.frame();
  EXPECT_EQ(caption->text, "Watch your best: trial 6, " + GameManager::formatRideTime(41.25f));

  Prefs::setInt(PrefKeys::kCurrentLevel, 3);
  t.frame();
  watch->press();
  EXPECT_TRUE(recorder->watching());
  // The watched ride's choices are stored in the watch's own store, the real one keeps the player's.
  EXPECT_EQ(Prefs::getInt(PrefKeys::kMode), 3);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kCurrentLevel), 3);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kSelectedCar), 2);
  EXPECT_NE(&t.prefs(), PrefStore::current());
  EXPECT_TRUE(findAny(t, "Canvas/Trials/Loading")->activeSelf());
}

TEST(TrialMenuTest, TestModeOpensEveryTrial) {
  TestModeSwitch::setSource([] { return true; });
  TestWorld t;
  Prefs::setInt(PrefKeys::kTimeTraimMode, 1);
  openTrials(t);
  EXPECT_TRUE(trial(t, 40)->interactable);
  TestModeSwitch::setSource({});
}

TEST(TrialMenuTest, TheBicycleScreensChoiceIsAlsoTheTrialsBicycle) {
  TestWorld t;
  ASSERT_TRUE(t.loadScene("MainMenu"));
  t.frame();
  CarSelection* shop = t.world().findObjectOfType<CarSelection>();
  ASSERT_NE(shop, nullptr);
  Prefs::setInt(PrefKeys::playerOwned(1), 1);
  shop->SeclectedCarIndex = 1;
  shop->SelectedCar();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kPlayer), 1);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kSelectedCar), 1);
}

}  // namespace
}  // namespace fw::test
