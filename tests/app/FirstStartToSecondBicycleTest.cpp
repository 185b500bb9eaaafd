// The whole loop through the real scenes, headless, as a player meets it:
// first start -> Splash (consent accepted, the splash) -> the menu -> FunMode -> level 1 -> the autopilot
// rides it -> Complete -> the reward is paid -> Home -> level 2 can be
// pressed -> the second bicycle is bought and chosen -> level 2 is ridden on
// it to Complete.
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "autopilot/Autopilot.h"
#include "bike/bicycle_code.h"
#include "common/PrefKeys.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "frontend/CarSelection.h"
#include "sdk/houseads/HouseAdStage.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

constexpr int kMaxFrames = 20000;  // 1/60 s frames: a scene load or a ride ends well within

std::string activeScene(TestWorld& t) { return t.world().scenes().activeScene().name; }

// The first object named `name` at or below the root object `root`, inactive ones too.
GameObject* findBelow(TestWorld& t, const std::string& root, const std::string& name) {
  GameObject* top = t.find(root);
  if (top == nullptr) return nullptr;
  std::vector<Transform*> open{top->transform()};
  while (!open.empty()) {
    Transform* at = open.back();
    open.pop_back();
    if (at->gameObject()->name() == name) return at->gameObject();
    for (Transform* child : at->children()) open.push_back(child);
  }
  return nullptr;
}

void press(TestWorld& t, const std::string& path) {
  const auto slash = path.find('/');
  Transform* found = t.find(path.substr(0, slash))->transform()->find(path.substr(slash + 1));
  ASSERT_NE(found, nullptr) << path;
  Button* button = found->gameObject()->getComponent<Button>();
  ASSERT_NE(button, nullptr) << path;
  ASSERT_TRUE(button->interactable) << path;
  button->press();
}

void waitForScene(TestWorld& t, const std::string& name) {
  for (int i = 0; i < kMaxFrames && activeScene(t) != name; ++i) {
    t.frame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // lets the loader's worker build
  }
  ASSERT_EQ(activeScene(t), name) << t.log.joined();
  t.frame(2);  // its first frames: every start has run, as before a player's first press
}

// An interstitial up (the complete panel's placement) is closed as a player
// closes it: once its close button shows.
void closeTheAdIfUp(TestWorld& t) {
  HouseAdStage* stage = HouseAdStage::existing();
  if (stage == nullptr || !stage->interstitialShowing()) return;
  for (int i = 0; i < kMaxFrames && !stage->closeButtonShowing(); ++i) {
    t.frame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_TRUE(stage->closeInterstitial());
  t.frame();
}

// Puts the autopilot on the ride now in, rides to its end and answers the outcome.
std::string rideWithTheAutopilot(TestWorld& t) {
  std::optional<std::string> outcome;
  Autopilot* pilot = t.world().createObject("Autopilot")->addComponent<Autopilot>();
  pilot->onFinished = [&outcome](const Autopilot::Result& r) { outcome = r.outcome; };
  for (int i = 0; i < kMaxFrames && !outcome; ++i) t.frame();
  return outcome.value_or("no ending");
}

TEST(FirstStartToSecondBicycle, WinEarnBuyAndRideOn) {
  TestWorld t;
  Prefs::setInt(PrefKeys::kTotalCash, 700);  // a little short of the second bicycle (800)
  ASSERT_TRUE(t.loadScene("Splash"));
  t.frame();
  press(t, "Canvas/Consent/Card/Accept");  // the first start asks for consent
  waitForScene(t, "MainMenu");

  press(t, "Canvas/Title/Card/Buttons/Play");
  press(t, "Canvas/Modes/Grid/FunMode");
  GameObject* level2 = findBelow(t, "Canvas", "Level02");
  ASSERT_NE(level2, nullptr);
  EXPECT_FALSE(level2->getComponent<Button>()->interactable) << "level 2 opens with a win of level 1";
  press(t, "Canvas/Levels/Grid/Level01");
  EXPECT_EQ(Prefs::getInt(PrefKeys::kMode), 2);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kLevel), 1);
  waitForScene(t, "GamePlay");

  ASSERT_EQ(rideWithTheAutopilot(t), "Complete") << t.log.joined();
  EXPECT_EQ(Prefs::getInt(PrefKeys::levelPassed(2)), 1);
  const int afterWin = Prefs::getInt(PrefKeys::kTotalCash);
  EXPECT_GT(afterWin, 700 + 100) << "course coins and the level's reward";
  EXPECT_GT(Prefs::getFloat(PrefKeys::bestTimeKey(2, 1)), 0.0f);
  closeTheAdIfUp(t);

  press(t, "Canvas/Complete/Card/Home");
  waitForScene(t, "MainMenu");
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), afterWin) << "Home pays nothing more";
  press(t, "Canvas/Title/Card/Buttons/Bicycles");
  CarSelection* shop = t.world().findObjectOfType<CarSelection>();
  ASSERT_NE(shop, nullptr);
  shop->NextCar();
  shop->PurchaseCar();
  EXPECT_TRUE(CarSelection::isOwned(1));
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), afterWin - 800);
  shop->SelectedCar();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kPlayer), 1);

  press(t, "Canvas/Bicycles/Back");
  press(t, "Canvas/Title/Card/Buttons/Play");
  press(t, "Canvas/Modes/Grid/FunMode");
  press(t, "Canvas/Levels/Grid/Level02");
  waitForScene(t, "GamePlay");
  bicycle_code* bike = t.world().findObjectOfType<bicycle_code>();
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(bike->gameObject()->name(), "Bicycle_FullSuspension");
  EXPECT_EQ(rideWithTheAutopilot(t), "Complete") << t.log.joined();
  EXPECT_EQ(Prefs::getInt(PrefKeys::levelPassed(2)), 2);
}

}  // namespace
}  // namespace fw::test
