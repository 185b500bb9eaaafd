// A time trial's replay through the real "TimeTrial" scene: extra time
// bought on the time-up panel is recorded at its frame and granted again
// there in playback, so the replayed ride rides on with the same clock.
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "ride/GameController.h"
#include "ride/RideRecorder.h"
#include "ride/Timer1.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

constexpr int kCountdownFrames = 6 * 60 + 20;  // the 6 s count-down at 1/60 s frames
constexpr float kShortClock = 3.0f;            // seconds on trial 1's clock for these rides

Timer1* clockOf(TestWorld& t) {
  GameController* gc = GameController::find(t.world());
  Transform* clock = gc != nullptr && gc->gamePlayUI ? gc->gamePlayUI->transform()->find("Clock") : nullptr;
  return clock != nullptr ? clock->gameObject()->getComponent<Timer1>() : nullptr;
}

// Trial 1 with a short clock (set the same way in the recording and the playback).
void startTrial(TestWorld& t) {
  ASSERT_TRUE(t.loadScene("TimeTrial"));
  t.frame();
  Timer1* clock = clockOf(t);
  ASSERT_NE(clock, nullptr);
  clock->trainigMode_Time[0] = kShortClock;
}

bool timeUpShowing(TestWorld& t) {
  GameController* gc = GameController::find(t.world());
  return gc != nullptr && gc->outofTime && gc->outofTime->activeInHierarchy();
}

TEST(TrialReplayTest, ExtraTimeBoughtAtTheTimeUpIsGrantedAgainAtItsFrame) {
  std::optional<ReplayFile> recorded;
  float clockAtTheEnd = 0.0f;
  {
    TestWorld t;
    auto* recorder = static_cast<RideRecorder*>(t.world().addSystem(std::make_unique<RideRecorder>("")));
    Prefs::setInt(PrefKeys::kMode, 3);
    Prefs::setInt(PrefKeys::kCurrentLevel, 0);
    Prefs::setInt(PrefKeys::kSelectedCar, 0);
    Prefs::setInt(PrefKeys::kTotalCash, 5000);
    startTrial(t);
    t.frame(kCountdownFrames + 4 * 60);
    ASSERT_TRUE(timeUpShowing(t));
    t.frame(30);  // the player reads the offer
    t.find("Canvas/TimeUp/Card/Coins")->getComponent<Button>()->press();
    ASSERT_FALSE(timeUpShowing(t));
    t.frame(90);
    clockAtTheEnd = clockOf(t)->time;
    ASSERT_GT(clockAtTheEnd, 100.0f);
    // Left for the menu from the ride: kept up to where it was left.
    ASSERT_TRUE(t.loadScene("MainMenu"));
    t.frame(2);
    ASSERT_TRUE(recorder->lastRecorded().has_value());
    recorded = ReplayFile::decode(recorder->lastRecorded()->encode()).replay;
  }
  ASSERT_TRUE(recorded.has_value());
  ASSERT_EQ(recorded->events.size(), 1u);
  EXPECT_EQ(recorded->events[0].kind, ReplayFile::EventKind::ExtraTimeCoins);
  EXPECT_EQ(recorded->outcome, "Abandoned");
  EXPECT_EQ(recorded->mode, ReplayFile::kTrialMode);
  EXPECT_EQ(recorded->level, 1);

  TestWorld p;
  auto* player = static_cast<RideRecorder*>(p.world().addSystem(std::make_unique<RideRecorder>(*recorded)));
  RideRecorder::storeRideChoices(*recorded);  // no coins: the playback pays nothing
  startTrial(p);
  for (std::size_t n = 0; n < recorded->frames.size() + 10 && !player->verdict().finished; ++n) p.frame();
  ASSERT_TRUE(player->verdict().finished);
  EXPECT_TRUE(player->verdict().matches) << (player->verdict().differences.empty()
                                                 ? std::string()
                                                 : player->verdict().differences.front());
  EXPECT_TRUE(p.log.contains("granted the recorded extra time for coins"));
  EXPECT_FALSE(timeUpShowing(p));
  EXPECT_NEAR(clockOf(p)->time, clockAtTheEnd, 0.1f) << "the 120 s came back at the same frame";
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 0);
}

}  // namespace
}  // namespace fw::test
