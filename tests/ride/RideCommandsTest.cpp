// The ride's commands, pressed through the buttons of the real "GamePlay"
// scene where a button carries them: pause, resume, retry, home, next level,
// and the unlock rule of a won level.
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "tests/ride/ContentCopy.h"
#include "tests/ride/RideTestKit.h"

namespace fw::test {
namespace {

constexpr int kSecond = 60;

// A damage of 1.0 fills the meter, and the panel follows within two frames. A failed ASSERT_
// leaves only this helper, not the test that called it.
void failRide(RideWorld& t) {
  t.gm->TakeDamage(1.0f);
  t.frame(2);
  ASSERT_TRUE(t.onlyPanel("Fail"));
}

void winRide(RideWorld& t) {
  GameObject* zone = t.course("Finish/FinishZone");
  ASSERT_NE(zone, nullptr);
  // Set one unit below the zone's own position; the 300 frames that follow leave time for the win
  // to end in the Complete panel.
  t.placeBike(zone->transform()->position() - glm::vec3(0, 1.0f, 0));
  t.frame(5 * kSecond);
  ASSERT_TRUE(t.onlyPanel("Complete"));
}

TEST(RideCommandsTest, PauseAndResumeSwitchPanelsAudioAndTime) {
  RideWorld t;
  // The button first, then the command again (its button is hidden by then): twice is as once.
  for (int twice = 0; twice < 2; ++twice) {
    twice == 0 ? press(t, "Canvas/Play/PauseButton") : t.gm->GamePause();
    EXPECT_TRUE(t.onlyPanel("Pause"));
    // A pause leaves a tiny scale and not 0, so a check for a paused ride must not compare with 0;
    // the failed ride in the retry test does read 0.
    EXPECT_EQ(Time::timeScale(), 1e-7f);
    EXPECT_TRUE(AudioListener::pause());
  }
  // The clock does not move while paused.
  t.gm->levelTime = 30.0f;
  t.frame(3 * kSecond);
  EXPECT_EQ(t.gm->levelTime, 30.0f);
  for (int twice = 0; twice < 2; ++twice) {
    twice == 0 ? press(t, "Canvas/Pause/Card/Resume") : t.gm->ResumeGame();
    EXPECT_TRUE(t.onlyPanel("Play"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
  }
}

TEST(RideCommandsTest, RetryShowsTheRetryScreenOverWhatIsShown) {
  RideWorld t;
  failRide(t);
  press(t, "Canvas/Fail/Card/Restart");
  EXPECT_EQ(t.visiblePanels(), (std::vector<std::string>{"Fail", "Retry"}));
  EXPECT_EQ(t.gm->panelObjs[7]->name(), "Retry");
  EXPECT_EQ(Time::timeScale(), 0.0f);  // left as it was

  // A panel list too short for the retry screen: logged, nothing shown.
  t.gm->panelObjs.resize(5);
  // Resizing keeps positions 0 to 4, so Fail at 3 is still listed and has to be hidden by hand
  // before the empty check can tell that nothing new was shown.
  t.gm->panelObjs[3]->setActive(false);
  t.gm->Retry_Restart_Replay();
  EXPECT_TRUE(t.log.contains("Retry_Restart_Replay needs a panel at position 7", "CONFIG"));
  EXPECT_TRUE(t.visiblePanels().empty());
}

TEST(RideCommandsTest, HomeFromPauseGivesARunningMenu) {
  RideWorld t;
  press(t, "Canvas/Play/PauseButton");
  press(t, "Canvas/Pause/Card/Home");
  // Home on the pause card only asks; the ride is left by Yes on the Quit panel, and the load
  // takes effect in the next frame.
  EXPECT_TRUE(t.onlyPanel("Quit"));
  press(t, "Canvas/Quit/Card/Yes");
  t.frame();
  EXPECT_EQ(t.world().scenes().activeScene().name, "MainMenu");
  EXPECT_EQ(t.world().scenes().activeScene().buildIndex, 1);
  t.frame();  // the menu controller's first frame
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(RideCommandsTest, HomeWithNoSceneBeforeTheCurrentOneGoesToTheMenu) {
  for (const char* scene : {"Splash", "NotInTheBuildList"}) {
    SCOPED_TRACE(scene);
    TestWorld t;
    // A bare manager is enough, since Home() is called directly. Splash has no scene before it and
    // the other name has no place in the build list, so both fall back to MainMenu.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "GM", "components": [{"type": "GameManager"}]}]})", scene));
    t.find("GM")->getComponent<GameManager>()->Home();
    t.frame();
    EXPECT_TRUE(t.log.contains("no scene comes before build index", "CONFIG"));
    EXPECT_EQ(t.world().scenes().activeScene().name, "MainMenu");
  }
}

TEST(RideCommandsTest, NextLevelRidesTheFollowingLevelAndAfterFifteenReturnsToTheMenu) {
  ContentCopy content;
  content.copyLevel("FunMode", 1, 14);
  content.copyLevel("FunMode", 2, 15);
  struct Case {
    int level;
    const char* scene;
    int storedAfter;
  };
  // Slots 14 and 15 have level files from the copies above, so 14 can lead on to 15; 15 has no
  // successor and stays stored.
  for (const Case& c : {Case{2, "GamePlay", 3}, Case{14, "GamePlay", 15}, Case{15, "MainMenu", 15}}) {
    SCOPED_TRACE(c.level);
    RideWorld t({2, c.level, 0});
    winRide(t);
    press(t, "Canvas/Complete/Card/Next");
    // Checked before the next frame: the Complete panel had stopped time at 0, and the press
    // itself must set it running.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    t.frame();
    EXPECT_EQ(t.world().scenes().activeScene().name, c.scene);
    EXPECT_EQ(Prefs::getInt(PrefKeys::kLevel), c.storedAfter);
    if (std::string(c.scene) == "GamePlay") {
      t.frame();  // the new ride's start
      GameManager* next = t.world().findObjectOfType<GameManager>();
      ASSERT_NE(next, nullptr);
      EXPECT_NE(next, t.gm);
      EXPECT_EQ(next->levelText->text, str("Level: ", c.storedAfter));
      EXPECT_TRUE(
          t.world().findObject(str("Levels/FunMode/", c.storedAfter < 10 ? "0" : "", c.storedAfter))->activeSelf());
    }
  }
}

TEST(RideCommandsTest, NextLevelPastTheEndOfAShortListGoesToTheMenu) {
  ContentCopy content;
  content.keepFirstLevels(3);  // levels 4 to 15 have no file
  RideWorld t({2, 3, 0});
  winRide(t);
  press(t, "Canvas/Complete/Card/Next");
  t.frame();
  EXPECT_TRUE(t.log.contains("LoadNextLevel: level 4 of newLevels does not exist", "CONFIG"));
  EXPECT_EQ(t.world().scenes().activeScene().name, "MainMenu");
  // Stays 3: the stored number does not move on to a level that cannot ride.
  EXPECT_EQ(Prefs::getInt(PrefKeys::kLevel), 3);
}

TEST(RideCommandsTest, LevelUnlockNeverLowersTheLevelPassedOfTheMode) {
  RideWorld t;
  Prefs::setInt(PrefKeys::levelPassed(1), 5);
  Prefs::setInt(PrefKeys::levelPassed(2), 5);
  Prefs::setInt(PrefKeys::kMode, 2);
  struct Case {
    int level, stored;
  };
  // The rows build on each other: 3 and 5 leave the stored 5, 6 raises it to 6, and 4 then finds 6
  // and leaves it. LevelUnlock() has to read the stored level at each call, as nothing else
  // changes between rows.
  for (const Case& c : {Case{3, 5}, Case{5, 5}, Case{6, 6}, Case{4, 6}}) {
    Prefs::setInt(PrefKeys::kLevel, c.level);
    t.gm->LevelUnlock();
    EXPECT_EQ(Prefs::getInt(PrefKeys::levelPassed(2)), c.stored) << c.level;
  }
  EXPECT_EQ(Prefs::getInt(PrefKeys::levelPassed(1)), 5);  // the other mode is untouched
}

TEST(RideCommandsTest, LevelCheckThenARideStartPlaysLevelTenOfTheNewSetWithBicycleZero) {
  ContentCopy content;
  content.copyLevel("FunMode", 3, 10);
  // Mode, level and bicycle all differ from what LevelCheck() writes, so each of the three checks
  // below proves a write.
  RideWorld first({1, 2, 1});
  first.gm->LevelCheck();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kMode), 2);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kLevel), 10);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kPlayer), 0);
  EXPECT_EQ(first.world().scenes().activeScene().name, "GamePlay");  // no load of its own
  // LevelCheck() only stores the choice; this second ride start in the same world reads it back
  // and switches the level on.
  first.start();
  EXPECT_TRUE(first.world().findObject("Levels/FunMode/10")->activeSelf());
  EXPECT_TRUE(first.gm->playerCycles[0]->activeSelf());
}

}  // namespace
}  // namespace fw::test
