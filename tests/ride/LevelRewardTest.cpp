// The complete panel's reward, the best times and the ride's summary lines,
// through the real "GamePlay" scene.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "ride/LevelCompleteReward.h"
#include "tests/ride/RideTestKit.h"

namespace fw::test {
namespace {

constexpr int kSecond = 60;
constexpr int kStartBalance = 1000;

// Puts the bicycle into the finish and runs until "Complete" shows.
void winRide(RideWorld& t) {
  GameObject* zone = t.course("Finish/FinishZone");
  ASSERT_NE(zone, nullptr);
  t.placeBike(zone->transform()->position() - glm::vec3(0, 1.0f, 0));
  t.frameUntil([&] { return t.onlyPanel("Complete"); }, 6 * kSecond);
  ASSERT_TRUE(t.onlyPanel("Complete"));
}

LevelCompleteReward* reward(RideWorld& t) { return t.world().findObjectOfType<LevelCompleteReward>(true); }
std::string text(RideWorld& t, const std::string& path) { return t.find(path)->getComponent<Text>()->text; }

void startWith(int balance) { Prefs::setInt(PrefKeys::kTotalCash, balance); }

// Paid in the frame the panel shows, though the panel stops the clock; once
// only, whatever the player does next.
TEST(LevelRewardTest, AWinPaysItsLevelsRewardOnceAndTheBalanceHoldsAfterEveryButton) {
  for (const char* button : {"Next", "Restart", "Home"}) {
    SCOPED_TRACE(button);
    RideWorld t({2, 4, 0}, [] { startWith(kStartBalance); });
    EXPECT_EQ(Prefs::getInt(PrefKeys::kCurrentLevelCarrierMode), 3);  // level 4 from 0
    winRide(t);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    LevelCompleteReward* r = reward(t);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->reward(), r->CarrierModeCoins[3]);
    EXPECT_GT(r->reward(), r->CarrierModeCoins[0]) << "a harder level pays more";
    const int paid = kStartBalance + t.gm->rideCoins() + r->reward();
    EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), paid);

    // The count-up runs in real time at time scale 0 and ends on the figures.
    t.frameUntil([&] { return r->countedUp(); }, 10 * kSecond);
    EXPECT_EQ(text(t, "Canvas/Complete/Card/Reward/Earned"), str(r->reward()));
    EXPECT_EQ(text(t, "Canvas/Complete/Card/Reward/Total"), str(paid));
    EXPECT_EQ(text(t, "Canvas/Complete/Card/Reward/Previous"), str(kStartBalance + t.gm->rideCoins()));

    // Shown again in the same scene: the same figures, nothing more paid.
    GameObject* complete = t.find("Canvas/Complete");
    ASSERT_NE(complete, nullptr);
    complete->setActive(false);
    complete->setActive(true);
    t.frame(kSecond);
    EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), paid);
    EXPECT_EQ(text(t, "Canvas/Complete/Card/Reward/Total"), str(paid));

    press(t, str("Canvas/Complete/Card/", button));
    t.frame(3 * kSecond);
    EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), paid);
  }
}

TEST(LevelRewardTest, NoTableOrNoEntryPaysNothingAndNeverLowersTheBalance) {
  struct Case {
    int mode;
    bool emptyTable;
    const char* logged;  // a configuration error, or null
  };
  for (const Case& c : {Case{7, false, nullptr}, Case{2, true, "CarrierModeCoins has no entry at position 1"},
                        Case{1, true, "trainingModeCoins has no entry at position 1"}}) {
    SCOPED_TRACE(c.mode);
    RideWorld t({c.mode, 2, 0}, [] { startWith(kStartBalance); });
    if (c.emptyTable) {
      reward(t)->CarrierModeCoins.clear();
      reward(t)->trainingModeCoins.clear();
    }
    winRide(t);
    EXPECT_EQ(reward(t)->reward(), 0);
    EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), kStartBalance + t.gm->rideCoins());
    if (c.logged != nullptr) {
      EXPECT_TRUE(t.log.contains(c.logged, "CONFIG"));
    }
  }
}

// "BestTime2_3" and "BestCoins2_3" are written on a win only when better,
// and the complete panel tells which.
TEST(LevelRewardTest, AWinWritesTheBestTimeAndCoinsOnlyWhenBetter) {
  struct Case {
    float storedTime;  // 0: never won
    int storedCoins;
    bool beats;
    const char* says;
  };
  for (const Case& c : {Case{0.0f, 0, true, "First win"}, Case{9999.0f, 0, true, "New best time! (was 166:39.0)"},
                        Case{1.0f, 99999, false, "Best time 0:01.0"}}) {
    SCOPED_TRACE(c.says);
    RideWorld t({2, 3, 0}, [&] {
      Prefs::setFloat(PrefKeys::bestTimeKey(2, 3), c.storedTime);
      Prefs::setInt(PrefKeys::bestCoinsKey(2, 3), c.storedCoins);
    });
    t.frame(kSecond);
    t.gm->AddCoins(15);
    winRide(t);
    EXPECT_EQ(t.gm->beatBestTime(), c.beats);
    EXPECT_GT(t.gm->rideSeconds(), 0.9f);
    EXPECT_FLOAT_EQ(Prefs::getFloat(PrefKeys::bestTimeKey(2, 3)), c.beats ? t.gm->rideSeconds() : c.storedTime);
    EXPECT_EQ(Prefs::getInt(PrefKeys::bestCoinsKey(2, 3)), std::max(c.storedCoins, t.gm->rideCoins()));
    EXPECT_GE(t.gm->rideCoins(), 15);
    const std::string summary = text(t, "Canvas/Complete/Card/Message");
    EXPECT_NE(summary.find(str("Time ", GameManager::formatRideTime(t.gm->rideSeconds()))), std::string::npos)
        << summary;
    EXPECT_NE(summary.find(str("Coins +", t.gm->rideCoins())), std::string::npos) << summary;
    EXPECT_NE(summary.find(c.says), std::string::npos) << summary;
    EXPECT_EQ(Prefs::getFloat(PrefKeys::bestTimeKey(1, 3)), 0.0f) << "the other set's level is its own";
  }
}

// A win within the level's gold time (its par is the autopilot's time) earns
// gold: "BestMedal2_3" is raised, never lowered, and "Complete" names it.
TEST(LevelRewardTest, AQuickWinEarnsGoldStoredWithTheBestTime) {
  for (int stored : {0, 3}) {
    SCOPED_TRACE(stored);
    RideWorld t({2, 3, 0}, [&] { Prefs::setInt(PrefKeys::bestMedalKey(2, 3), stored); });
    t.frame(kSecond);
    winRide(t);
    EXPECT_EQ(t.gm->rideMedal(), 3);
    EXPECT_EQ(Prefs::getInt(PrefKeys::bestMedalKey(2, 3)), 3);
    const std::string summary = text(t, "Canvas/Complete/Card/Message");
    EXPECT_NE(summary.find("Gold medal! (gold "), std::string::npos) << summary;
  }
}

TEST(LevelRewardTest, AFailedRideWritesNoBestAndItsPanelSaysWhy) {
  RideWorld t({2, 3, 0});
  t.gm->TakeDamage(1.0f);
  t.frame(2);
  ASSERT_TRUE(t.onlyPanel("Fail"));
  EXPECT_NE(text(t, "Canvas/Fail/Card/Message").find("damage meter is full"), std::string::npos);
  EXPECT_EQ(Prefs::getFloat(PrefKeys::bestTimeKey(2, 3)), 0.0f);
}

// Once a scene load has started (a loading panel, Next, Retry, Home), the
// ride that is being left ends no more, pays nothing and shows no panel.
TEST(LevelRewardTest, ARideBeingLeftNoLongerEndsPaysOrShowsPanels) {
  RideWorld t({2, 3, 0}, [] { startWith(kStartBalance); });
  auto op = t.world().scenes().loadSceneAsync("MainMenu");
  ASSERT_NE(op, nullptr);
  op->setAllowSceneActivation(false);
  EXPECT_TRUE(t.gm->isLeaving());
  t.gm->TakeDamage(1.0f);
  t.frame(2);
  EXPECT_EQ(t.gm->ending(), GameManager::Ending::None);
  t.gm->GamePause();
  EXPECT_FALSE(t.onlyPanel("Pause"));
  EXPECT_NE(Time::timeScale(), GameManager::kPausedTimeScale);
  GameObject* complete = nullptr;
  for (const Ref<GameObject>& p : t.gm->panelObjs) {
    if (p && p->name() == "Complete") complete = p.get();
  }
  ASSERT_NE(complete, nullptr);
  complete->setActive(true);  // shown by hand all the same
  t.frame();
  EXPECT_FALSE(reward(t)->paid());
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), kStartBalance);
  op->setAllowSceneActivation(true);
  t.frameUntil([&] { return t.world().scenes().activeScene().name == "MainMenu"; }, 10 * kSecond);
}

}  // namespace
}  // namespace fw::test
