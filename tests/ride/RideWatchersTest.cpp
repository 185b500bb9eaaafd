// How a ride of the real "GamePlay" scene ends: the finish, the four fails,
// the level clock, and the rule that the first ending decides the ride.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "tests/ride/RideTestKit.h"

namespace fw::test {
namespace {

constexpr int kSecond = 60;  // frames of the fixture's 1/60 s

// Puts the bicycle into the finish trigger of the ridden level.
void reachFinish(RideWorld& t) {
  GameObject* zone = t.course("Finish/FinishZone");
  ASSERT_NE(zone, nullptr);
  ASSERT_EQ(zone->tag(), "Win");
  t.placeBike(zone->transform()->position() - glm::vec3(0, 1.0f, 0));
}

TEST(RideWatchersTest, TheFinishRecordsTheLevelAtOnceAndShowsCompleteFourSecondsLater) {
  struct Case {
    int passedBefore, level, passedAfter;
  };
  for (const Case& c : {Case{0, 2, 2}, Case{5, 3, 5}, Case{2, 2, 2}, Case{1, 3, 3}}) {
    SCOPED_TRACE(str("LevelPassed2 ", c.passedBefore, ", level ", c.level));
    RideWorld t({2, c.level, 0}, [&] { Prefs::setInt(PrefKeys::levelPassed(2), c.passedBefore); });
    t.frame(kSecond);
    reachFinish(t);
    int frames = t.frameUntil([&] { return t.gm->levelWon; }, 10);
    ASSERT_TRUE(t.gm->levelWon) << "no win after " << frames << " frames";
    EXPECT_FALSE(t.gm->isWin);  // the signal lasts one check
    EXPECT_EQ(t.gm->ending(), GameManager::Ending::Won);
    EXPECT_TRUE(t.visiblePanels().empty());
    EXPECT_EQ(Prefs::getInt(PrefKeys::levelPassed(2)), c.passedAfter);
    EXPECT_TRUE(t.log.contains("Finish", "RIDE"));
    // One second later: the celebration under the camera rig, and the bicycle held.
    GameObject* celebration = t.world().findObject("CamSwitch/BackCam")->transform()->child(0)->gameObject();
    EXPECT_FALSE(celebration->activeSelf());
    t.frame(kSecond + 2);
    EXPECT_TRUE(celebration->activeSelf());
    for (ParticleSystem* p : celebration->getComponentsInChildren<ParticleSystem>()) EXPECT_TRUE(p->isPlaying());
    EXPECT_TRUE(t.bike()->getComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(t.visiblePanels().empty());
    // Three seconds after that: "Complete" alone, game time stopped.
    t.frame(3 * kSecond);
    EXPECT_TRUE(t.onlyPanel("Complete"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    t.frame(kSecond);
    EXPECT_TRUE(t.gm->levelWon);  // latched until the ride ends
  }
}

TEST(RideWatchersTest, EachFailShowsFailWithItsTimeScale) {
  struct Case {
    const char* reason;
    RideChoice choice;
    std::function<void(RideWorld&)> cause;
    int framesToFail;  // from the frame the cause is seen
    float timeScale;
  };
  const std::vector<Case> cases = {
      {"damage meter full", {2, 2, 0}, [](RideWorld& t) { t.gm->TakeDamage(0.6f), t.gm->TakeDamage(0.6f); }, 1, 0.0f},
      {"crash",
       {2, 2, 0},
       [](RideWorld& t) { t.bike()->getComponent<bicycle_code>()->crashed = true; },
       kSecond / 2 + 1,
       1e-8f},
      // Off the causeway into the sea: quarter speed for 2 s of real time.
      {"water", {1, 2, 0}, [](RideWorld& t) { t.placeBike(glm::vec3(7.0f, 0.5f, 12.0f)); }, 2 * kSecond, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    RideWorld t(c.choice);
    t.frame(10);
    c.cause(t);
    const bool water = std::string(c.reason) == "water";
    if (water) {
      int fall = t.frameUntil([&] { return t.gm->ending() != GameManager::Ending::None; }, 2 * kSecond);
      ASSERT_TRUE(t.gm->isLost) << "not in the water after " << fall << " frames";
      EXPECT_EQ(Time::timeScale(), 0.25f);
      EXPECT_NE(t.world().findObject("WaterSplash(Clone)"), nullptr);
    }
    int frames = t.frameUntil([&] { return t.onlyPanel("Fail"); }, 4 * kSecond);
    EXPECT_TRUE(t.onlyPanel("Fail"));
    EXPECT_NEAR(frames, c.framesToFail, 2);
    EXPECT_EQ(Time::timeScale(), c.timeScale);
    EXPECT_EQ(t.gm->ending(), GameManager::Ending::Failed);
    EXPECT_EQ(Prefs::getInt(PrefKeys::levelPassed(c.choice.mode)), 0);
  }
}

TEST(RideWatchersTest, TheClockCountsDownWholeSecondsAndFailsAtZeroNeverShowingLess) {
  RideWorld t;
  EXPECT_EQ(t.clock(), "--:--");  // the authored text until the first tick
  t.gm->levelTime = 60.0f;
  t.frame(kSecond + 1);
  EXPECT_EQ(t.clock(), "00:59");
  // Half a second on the clock: the tick goes below zero, the display stops at 00:00.
  t.gm->levelTime = 1.5f;
  t.frame(kSecond + 1);
  EXPECT_EQ(t.clock(), "00:00");
  EXPECT_TRUE(t.visiblePanels() == std::vector<std::string>{"Play"});
  t.frame(kSecond + 1);
  EXPECT_EQ(t.clock(), "00:00");
  EXPECT_TRUE(t.onlyPanel("Fail"));
  EXPECT_EQ(Time::timeScale(), 0.0f);

  struct Case {
    float seconds;
    const char* shown;
  };
  for (const Case& c : {Case{125, "02:05"}, Case{600, "10:00"}, Case{59.5f, "00:59"}, Case{0, "00:00"},
                        Case{-3, "00:00"}, Case{std::numeric_limits<float>::quiet_NaN(), "00:00"}}) {
    EXPECT_EQ(GameManager::formatClock(c.seconds), c.shown) << c.seconds;
  }
}

TEST(RideWatchersTest, AHundredSmallHitsFillTheMeterDespiteRounding) {
  RideWorld t;
  for (int i = 0; i < 100; ++i) t.gm->TakeDamage(0.01f);
  EXPECT_LT(t.damage(), 1.0f);  // float sums fall just short of 1
  t.frame(2);
  EXPECT_TRUE(t.onlyPanel("Fail"));
}

TEST(RideWatchersTest, AfterTheFinishNoLaterWatcherTurnsTheWinIntoAFail) {
  struct Case {
    const char* late;
    std::function<void(RideWorld&)> cause;
  };
  const std::vector<Case> cases = {
      // Two seconds on the clock: it would run out during the win's four seconds.
      {"time out", [](RideWorld& t) { t.gm->levelTime = 2.0f; }},
      {"damage", [](RideWorld& t) { t.gm->TakeDamage(1.0f); }},
      {"crash", [](RideWorld& t) { t.bike()->getComponent<bicycle_code>()->crashed = true; }},
      {"water", [](RideWorld& t) { t.gm->isLost = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.late);
    RideWorld t;
    t.frame(10);
    reachFinish(t);
    t.frameUntil([&] { return t.gm->levelWon; }, 10);
    ASSERT_TRUE(t.gm->levelWon);
    const std::string clockAtFinish = t.clock();
    c.cause(t);
    t.frame(5 * kSecond);
    EXPECT_TRUE(t.onlyPanel("Complete"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(t.clock(), clockAtFinish);  // the clock stopped at the finish
    EXPECT_EQ(Prefs::getInt(PrefKeys::levelPassed(2)), 2);
  }
}

TEST(RideWatchersTest, AFinishReachedAfterAFailRecordsNoWin) {
  RideWorld t;
  t.frame(10);
  t.bike()->getComponent<bicycle_code>()->crashed = true;
  t.frame(2);
  reachFinish(t);  // within the half second before "Fail" shows
  t.frame(2 * kSecond);
  EXPECT_TRUE(t.onlyPanel("Fail"));
  EXPECT_FALSE(t.gm->levelWon);
  EXPECT_EQ(Prefs::getInt(PrefKeys::levelPassed(2)), 0);
  EXPECT_TRUE(t.log.contains("no win recorded", "RIDE"));
}

}  // namespace
}  // namespace fw::test
