// The menu scene's interim screen, headless with the real "MainMenu" scene:
// Ride shows the loading panel, whose loader brings in the ride; Showroom and
// Escape go to the bicycle kit's showroom, and Escape there comes back.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "frontend/LoadMenu.h"
#include "ride/GameManager.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// Frames while the background build runs on its worker thread; each frame
// also gives the worker a moment, so a slow machine still gets there.
constexpr int kMaxLoadFrames = 20000;

std::string activeScene(TestWorld& t) { return t.world().scenes().activeScene().name; }

TEST(MainMenuTest, RideShowsTheLoadingPanelAndTheBarBringsInTheRide) {
  TestWorld t;
  ASSERT_TRUE(t.loadScene("MainMenu"));
  t.frame();
  GameObject* panel = t.find("Canvas/MainPanel");
  ASSERT_NE(panel, nullptr);
  Transform* loadingTransform = panel->transform()->find("RideLoading");  // inactive: not found from the world
  ASSERT_NE(loadingTransform, nullptr);
  GameObject* loading = loadingTransform->gameObject();
  EXPECT_FALSE(loading->activeSelf()) << "the loading panel waits for Ride";
  LoadMenu* loader = loading->getComponent<LoadMenu>();
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(loader->loadingBar) << "the bar reference did not resolve";
  Ref<Image> bar = loader->loadingBar;
  EXPECT_EQ(bar->fillAmount(), 0.0f);

  GameObject* ride = t.find("Canvas/MainPanel/Card/Ride");
  ASSERT_NE(ride, nullptr);
  ride->getComponent<Button>()->press();
  ASSERT_TRUE(loading->activeSelf()) << "Ride did not show the loading panel";

  float highestFill = 0.0f;
  for (int i = 0; i < kMaxLoadFrames && activeScene(t) != "GamePlay"; ++i) {
    if (bar) highestFill = std::max(highestFill, bar->fillAmount());
    t.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(activeScene(t), "GamePlay") << t.log.joined();
  EXPECT_EQ(t.world().scenes().activeScene().buildIndex, 2);
  EXPECT_GT(highestFill, 0.0f) << "the bar never showed the load";
  EXPECT_FALSE(bar) << "the menu scene is gone";

  // Nothing was stored by a menu: the ride starts on a level of its own choice.
  t.frame();
  GameManager* gm = t.world().findObjectOfType<GameManager>();
  ASSERT_NE(gm, nullptr);
  bool levelShown = false;
  for (const LevelData& l : gm->levelsForMode()) levelShown = levelShown || (l.levelObj && l.levelObj->activeSelf());
  EXPECT_TRUE(levelShown) << t.log.joined();
}

TEST(MainMenuTest, ShowroomButtonAndEscapeGoToTheShowroom) {
  for (bool button : {true, false}) {
    SCOPED_TRACE(button ? "button" : "escape");
    TestWorld t;
    ASSERT_TRUE(t.loadScene("MainMenu"));
    t.frame();
    ASSERT_EQ(activeScene(t), "MainMenu");
    if (button) {
      GameObject* showroom = t.find("Canvas/MainPanel/Card/Showroom");
      ASSERT_NE(showroom, nullptr);
      showroom->getComponent<Button>()->press();
    } else {
      ASSERT_TRUE(t.input().queueKeyDown("escape"));
    }
    t.frame(3);
    EXPECT_EQ(activeScene(t), "Zeltra_MainMenu") << t.log.joined();
    // And Escape in the showroom comes back to the menu.
    ASSERT_TRUE(t.input().queueKeyUp("escape"));
    t.frame();
    ASSERT_TRUE(t.input().queueKeyDown("escape"));
    t.frame(3);
    EXPECT_EQ(activeScene(t), "MainMenu") << t.log.joined();
  }
}

}  // namespace
}  // namespace fw::test
