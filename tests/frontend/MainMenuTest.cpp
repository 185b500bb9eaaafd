// The real "MainMenu" scene, headless: first start, screens, the level
// screen's cases, the shop, the store links, focus navigation and the way
// from Splash into a ride.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/PrefKeys.h"
#include "common/SoundsManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/CarSelection.h"
#include "frontend/LevelSelection.h"
#include "frontend/MenuController.h"
#include "frontend/StoreLink.h"
#include "frontend/TestModeSwitch.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// The tests drive MenuController, LevelSelection and CarSelection in a loaded scene, by pressing
// buttons or by calling their handlers directly, and check what ends up in Prefs, in the widgets
// and in the active scene. Prefs is the state they share: a test often writes it after the scene
// has started, so it must then rebuild the levels or load the scene again before the screen shows
// the new values. Scene loads finish on a worker thread, so waits for them are loops of one frame
// plus a 1 ms sleep, which give up after kMaxLoadFrames, at least 20 seconds.
constexpr int kMaxLoadFrames = 20000;

std::string activeScene(TestWorld& t) { return t.world().scenes().activeScene().name; }

// Finds an object by path, inactive ones included.
GameObject* findAny(TestWorld& t, const std::string& path) { return t.findAny(path); }

// The raw pointers lead into the scene loaded by the constructor. A test that loads another scene
// must look up again whichever of them it goes on using.
struct Menu {
  TestWorld t;
  MenuController* menu = nullptr;
  LevelSelection* levels = nullptr;
  CarSelection* shop = nullptr;

  // The test mode source is set before the load, so the scene's components already find it when
  // they start. Without testMode an empty source is installed, which also clears one set earlier.
  explicit Menu(bool testMode = false) {
    TestModeSwitch::setSource(testMode ? TestModeSwitch::Source([] { return true; }) : TestModeSwitch::Source());
    EXPECT_TRUE(t.loadScene("MainMenu"));
    t.frame();
    menu = t.world().findObjectOfType<MenuController>();
    levels = findAny(t, "Canvas/Levels")->getComponent<LevelSelection>();
    shop = t.world().findObjectOfType<CarSelection>();
  }
  // The source is static and outlives this world; left in place, it would carry test mode into the
  // next test.
  ~Menu() { TestModeSwitch::setSource({}); }
  // The ASSERT leaves only this helper, so after a missing object the calling test still runs on
  // with the failure recorded.
  void press(const std::string& path) {
    GameObject* o = findAny(t, path);
    ASSERT_NE(o, nullptr) << path;
    o->getComponent<Button>()->press();
  }
  // The number is padded to two digits, so 5 gives "Canvas/Levels/Grid/Level05", 26 characters
  // plus the terminator in the 32 byte buffer. The lookup is not checked: n must name a button
  // that exists, 1 to 15 in these tests.
  Button* level(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "Canvas/Levels/Grid/Level%02d", n);
    return findAny(t, name)->getComponent<Button>();
  }
};

TEST(MainMenuTest, FirstStartShowsTheTitleWithFullVolumeAndARunningClock) {
  Time::setTimeScale(1e-7f);  // as a paused ride leaves it
  // The clock was slowed before this line, so the scale of 1 expected below can only come from
  // loading and starting the menu.
  Menu m;
  ASSERT_NE(m.menu, nullptr);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(findAny(m.t, "Canvas/Title")->activeSelf());
  EXPECT_FALSE(findAny(m.t, "Canvas/Modes")->activeSelf());
  EXPECT_FLOAT_EQ(m.menu->volumeSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  // The slider stores the master volume and applies it to the listener.
  m.menu->volumeSlider->setValue(0.25f);
  // The default of 1 differs from the 0.25 just set, so a value that was never stored fails here
  // instead of passing by chance.
  EXPECT_FLOAT_EQ(Prefs::getFloat(PrefKeys::kMasterVolume, 1.0f), 0.25f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
}

TEST(MainMenuTest, SettingsScreenVolumeSlidersShowStoreAndApplyTheirVolumes) {
  Menu m;
  // Three different volumes, so a slider or a sound source tied to the wrong key shows up as a
  // wrong number.
  Prefs::setFloat(PrefKeys::kVolumeMusic, 0.4f);
  Prefs::setFloat(PrefKeys::kVolumeSfx, 0.6f);
  Prefs::setFloat(PrefKeys::kMasterVolume, 0.8f);
  ASSERT_TRUE(m.t.loadScene("MainMenu"));  // the menu again, as after a ride
  m.t.frame();
  // The second load replaced the menu's objects, so the pointer is fetched again. The levels and
  // shop pointers still belong to the first scene and are not used in this test.
  m.menu = m.t.world().findObjectOfType<MenuController>();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.8f);
  m.menu->SetScreens(4);  // settings: its panel fills the sliders from the store
  m.t.frame();
  Slider* music = findAny(m.t, "Canvas/Settings/Card/Music")->getComponent<Slider>();
  Slider* effects = findAny(m.t, "Canvas/Settings/Card/Effects")->getComponent<Slider>();
  EXPECT_FLOAT_EQ(music->value(), 0.4f);
  EXPECT_FLOAT_EQ(effects->value(), 0.6f);
  EXPECT_FLOAT_EQ(m.menu->volumeSlider->value(), 0.8f);
  EXPECT_FLOAT_EQ(m.menu->audioSource->volume, 0.4f);  // the menu music plays at the music volume
  music->setValue(0.1f);
  effects->setValue(0.2f);
  EXPECT_FLOAT_EQ(Prefs::getFloat(PrefKeys::kVolumeMusic, 1.0f), 0.1f);
  EXPECT_FLOAT_EQ(Prefs::getFloat(PrefKeys::kVolumeSfx, 1.0f), 0.2f);
  EXPECT_FLOAT_EQ(m.menu->audioSource->volume, 0.1f);
  EXPECT_FLOAT_EQ(SoundsManager::effectVolume(), 0.2f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.8f);  // master untouched by the other two
}

TEST(MainMenuTest, ModeButtonsRebuildTheLevelsFromThatModesProgress) {
  struct Case {
    int mode;
    int passed;
    int playable;  // levels 1..playable can be pressed
    bool shown;
  };
  // The next level after the passed ones opens: 0 passed gives level 1, 7 gives 1 to 8, 14 gives 1
  // to 15. With 15 passed there is no sixteenth to open, so it stays at 15. A count of 16 lies
  // past the list and locks every level, and mode 3 hides all the buttons.
  for (const Case& c : {Case{1, 0, 1, true}, Case{2, 7, 8, true}, Case{2, 14, 15, true}, Case{2, 15, 15, true},
                        Case{2, 16, 0, true}, Case{3, 0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " passed " << c.passed);
    Menu m;
    Prefs::setInt(PrefKeys::levelPassed(c.mode), c.passed);
    Prefs::setInt(PrefKeys::levelPassed(c.mode == 1 ? 2 : 1), 3);  // the other mode's progress must not count
    m.press("Canvas/Title/Card/Buttons/Play");
    const std::string button = c.mode == 1 ? "SeaTracks" : "FunMode";
    // Only modes 1 and 2 are chosen through a button here. Mode 3 is passed to the handler
    // directly, followed by the change to the level screen.
    if (c.mode <= 2) {
      m.press("Canvas/Modes/Grid/" + button);
    } else {
      m.levels->SelectMode(c.mode);
      m.menu->SetScreens(2);
    }
    // Mode 3 is expected to store "FunMode", the same as mode 2.
    EXPECT_EQ(Prefs::getString(PrefKeys::kGameMode), c.mode == 1 ? "SeaTracks" : "FunMode");
    EXPECT_EQ(m.menu->currentScreen(), 2);
    for (int n = 1; n <= 15; ++n) {
      Button* b = m.level(n);
      EXPECT_EQ(b->gameObject()->activeSelf(), c.shown) << n;
      if (!c.shown) continue;
      const bool playable = n <= c.playable;
      EXPECT_EQ(b->interactable, playable) << n;
      EXPECT_EQ(findAny(m.t, b->gameObject()->path() + "/Lock")->activeSelf(), !playable) << n;
      // Won covers the passed levels only: with 7 passed, level 8 is open but not yet won. The cap
      // at 15 means that a count of 16 still marks all the levels as won, although they are
      // locked.
      EXPECT_EQ(findAny(m.t, b->gameObject()->path() + "/Won")->activeSelf(), n <= std::min(c.passed, 15)) << n;
    }
  }
}

TEST(MainMenuTest, LevelButtonsShowBestTimesAndOneClickStartsOneRide) {
  Menu m;
  // Six passed levels open 1 to 7, so level 5 can be pressed below.
  Prefs::setInt(PrefKeys::levelPassed(2), 6);
  Prefs::setFloat(PrefKeys::bestTimeKey(2, 5), 64.23f);
  Prefs::setInt(PrefKeys::bestCoinsKey(2, 5), 40);
  m.levels->SelectMode(1);
  // Counted after one rebuild and compared after the next. A handler added on each rebuild would
  // make one press start the ride more than once.
  const int listeners = m.level(5)->onClick.listenerCount();
  m.levels->SelectMode(2);  // a second rebuild must not add a second handler
  m.menu->SetScreens(2);
  // 64.23 s is one minute and 4.23 s, shown with padded seconds and one decimal as 1:04.2.
  EXPECT_EQ(findAny(m.t, "Canvas/Levels/Grid/Level05/Best")->getComponent<Text>()->text, "1:04.2  40 coins");
  EXPECT_EQ(m.level(5)->onClick.listenerCount(), listeners);
  GameObject* loading = findAny(m.t, "Canvas/Levels/Loading");
  m.level(5)->press();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kLevel), 5);
  ASSERT_TRUE(loading->activeSelf());
  for (int i = 0; i < kMaxLoadFrames && activeScene(m.t) != "GamePlay"; ++i) {
    m.t.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One press, one ride. (How far the bar climbs before the ride swaps in
  // depends on how fast the loader's worker runs; LoadersTest checks the bar
  // reaching 0.9 in the swap frame.)
  ASSERT_EQ(activeScene(m.t), "GamePlay") << m.t.log.joined();
}

TEST(MainMenuTest, ShortLevelListIsLoggedOnceAndSkipped) {
  Menu m;
  // Five of the fifteen entries are dropped, then the levels are rebuilt twice: both rebuilds must
  // cope with the short list, and the second must not log it again.
  m.levels->Levels.resize(10);
  m.levels->SelectMode(1);
  m.levels->SelectMode(2);
  EXPECT_EQ(m.t.log.count("Levels holds 10 entries"), 1) << m.t.log.joined();
}

TEST(MainMenuTest, ShopBuysOnlyWhatTheBalanceCoversAndNeverChargesTwice) {
  Menu m;
  ASSERT_NE(m.shop, nullptr);
  EXPECT_TRUE(CarSelection::isOwned(0));
  EXPECT_FALSE(findAny(m.t, "Canvas/Bicycles/Buy")->activeSelf());
  m.menu->SetScreens(3);
  const int price = m.shop->myCars[1]->carPrice;
  // One below the price is the highest balance that must be refused. The exact price, set further
  // down, is the lowest that must be accepted, and it leaves 0.
  Prefs::setInt(PrefKeys::kTotalCash, price - 1);
  m.shop->NextCar();
  EXPECT_EQ(m.shop->SeclectedCarIndex, 1);
  EXPECT_TRUE(findAny(m.t, "Canvas/Bicycles/Buy")->activeSelf());
  m.shop->SelectedCar();  // not owned: not stored
  EXPECT_EQ(Prefs::getInt(PrefKeys::kPlayer), 0);
  m.shop->PurchaseCar();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), price - 1);
  GameObject* notice = findAny(m.t, "Canvas/Bicycles/NotEnoughCash");
  EXPECT_TRUE(notice->activeSelf());
  m.t.runSeconds(2.1);
  EXPECT_FALSE(notice->activeSelf());
  Prefs::setInt(PrefKeys::kTotalCash, price);
  m.shop->PurchaseCar();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 0);
  EXPECT_TRUE(CarSelection::isOwned(1));
  // The balance is filled up again first; at 0 the purchase would be refused for lack of cash and
  // a second charge could not show.
  Prefs::setInt(PrefKeys::kTotalCash, price);
  m.shop->PurchaseCar();  // owned: never charged again
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), price);
  m.shop->SelectedCar();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kPlayer), 1);
  // Wrap-around both ways.
  const int last = static_cast<int>(m.shop->myCars.size()) - 1;
  // The index is set directly to the last bicycle, so a single step forward has to wrap to 0 and a
  // single step back has to return to the end.
  m.shop->SeclectedCarIndex = last;
  m.shop->NextCar();
  EXPECT_EQ(m.shop->SeclectedCarIndex, 0);
  m.shop->PrevCar();
  EXPECT_EQ(m.shop->SeclectedCarIndex, last);
}

TEST(MainMenuTest, GrantsPayOncePerRewardAndReachTheStoreWithoutAScreen) {
  {
    Menu m;
    Prefs::setInt(PrefKeys::kTotalCash, 100);
    m.shop->After_WatchVideo();
    // The video pays 500 on top of the 100 stored.
    EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 600);
    EXPECT_EQ(m.shop->TotalCash->text, "600");
    // 77 identifies the reward: the first call pays, the repeat returns false and adds nothing, so
    // 600 becomes 800 and not 1000.
    EXPECT_TRUE(CarSelection::grantCoins(200, 77));
    EXPECT_FALSE(CarSelection::grantCoins(200, 77));
    EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 800);
    // An empty scene takes the shop away, so the next grant has to reach the stored balance
    // without a screen to go through.
    m.t.loadSceneText(R"({"objects": []})");
    EXPECT_FALSE(CarSelection::instance) << "the registered screen is cleared with its scene";
    EXPECT_TRUE(CarSelection::grantCoins(200));
    EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 1000);
  }
}

TEST(MainMenuTest, TestModeOwnsEveryBicycleAndOpensEveryLevel) {
  Menu m(true);
  // Nothing was bought in this test, so ownership beyond the first bicycle comes from the switch.
  // The same goes for the levels: without progress only level 1 would be open.
  for (int i = 0; i < static_cast<int>(m.shop->myCars.size()); ++i) EXPECT_TRUE(CarSelection::isOwned(i)) << i;
  m.levels->SelectMode(1);
  for (int n = 1; n <= 15; ++n) EXPECT_TRUE(m.level(n)->interactable) << n;
}

TEST(MainMenuTest, StoreLinksAreEncodedAndAFailedOpenLeavesTheMenuRunning) {
  Menu m;
  std::string opened;
  // The opener records the address and reports failure, so no browser starts and the failure path
  // runs each time.
  StoreLink::setOpener([&](const std::string& url) {
    opened = url;
    return false;
  });
  m.menu->developerName = "Tarnvik & Co";
  m.menu->MoreGame();
  // The space and the ampersand in the name are escaped; a bare ampersand would end the id
  // parameter early.
  EXPECT_EQ(opened, "https://play.google.com/store/apps/developer?id=Tarnvik%20%26%20Co&hl=en");
  // A host value with a slash, a semicolon and a space in it is not used: the link is expected to
  // carry the normal store host.
  m.menu->storeHost = "evil.com/;rm -rf";
  m.menu->RateUs();
  EXPECT_EQ(opened, "https://play.google.com/store/apps/details?id=com.tarnvik.freewheel");
  EXPECT_TRUE(m.t.log.contains("the store page did not open"));
  // The opener is static and its lambda refers to the local string, so it must be removed before
  // the test ends.
  StoreLink::setOpener({});
  m.t.frame();
  EXPECT_EQ(activeScene(m.t), "MainMenu");
}

TEST(MainMenuTest, KeysReachEveryButtonOfEveryScreenAndEscapeGoesBack) {
  Menu m;
  // Press and release fall in separate frames, so each call counts as a new key press even when
  // the same key is repeated.
  auto key = [&](const char* k) {
    ASSERT_TRUE(m.t.input().queueKeyDown(k));
    m.t.frame();
    ASSERT_TRUE(m.t.input().queueKeyUp(k));
    m.t.frame();
  };
  for (int screen : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(screen);
    if (screen == 2) m.levels->SelectMode(2);
    Prefs::setInt(PrefKeys::levelPassed(2), 15);
    // This rebuild must follow the stored 15, because the buttons take their state from Prefs when
    // a mode is selected; it makes all fifteen levels pressable.
    if (screen == 2) m.levels->SelectMode(2);
    m.menu->SetScreens(screen);
    m.t.frame();
    FocusNavigator* nav = m.menu->allScreens[static_cast<std::size_t>(screen)]->getComponent<FocusNavigator>();
    ASSERT_NE(nav, nullptr);
    // The control focused at the start goes in first, as the sweep might not come back to it.
    std::set<GameObject*> reached{nav->focused()};
    // Sweep the screen row by row with the arrow keys.
    for (int row = 0; row < 8; ++row) {
      // Rows alternate between right and left, so each one is walked back from the end where the
      // previous one stopped.
      for (int i = 0; i < 8; ++i) {
        key(row % 2 == 0 ? "right" : "left");
        reached.insert(nav->focused());
      }
      key("down");
      reached.insert(nav->focused());
    }
    // A second sweep goes upwards, for controls that the way down passes by.
    for (int i = 0; i < 12; ++i) {
      key("up");
      reached.insert(nav->focused());
      for (int j = 0; j < 6; ++j) {
        key(i % 2 == 0 ? "left" : "right");
        reached.insert(nav->focused());
      }
    }
    for (GameObject* c : nav->controls()) {
      if (c->getComponent<Slider>()) continue;  // the slider takes left/right itself
      EXPECT_TRUE(reached.count(c)) << c->path() << " never got the focus";
    }
  }
  // Esc goes back one screen, and on the title asks whether to quit.
  m.menu->SetScreens(1);
  m.t.frame();
  key("escape");
  EXPECT_EQ(m.menu->currentScreen(), 0);
  key("escape");
  EXPECT_TRUE(findAny(m.t, "Canvas/Title/QuitConfirm")->activeSelf());
  key("return");  // the focus starts on "Stay"
  EXPECT_FALSE(findAny(m.t, "Canvas/Title/QuitConfirm")->activeSelf());
  EXPECT_FALSE(m.t.world().quitRequested());
}

TEST(MainMenuTest, SplashShowsTheTitleThenLoadsTheMenu) {
  // The Menu fixture would load "MainMenu" itself, so this test uses a bare world. No input is
  // queued: the splash has to move on by its own doing.
  TestWorld t;
  Prefs::setInt(PrefKeys::kPrivacy, 1);  // answered before: no consent panel
  ASSERT_TRUE(t.loadScene("Splash"));
  for (int i = 0; i < kMaxLoadFrames && activeScene(t) != "MainMenu"; ++i) {
    t.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(activeScene(t), "MainMenu") << t.log.joined();
}

}  // namespace
}  // namespace fw::test
