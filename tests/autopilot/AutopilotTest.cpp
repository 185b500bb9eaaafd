// The autopilot: its plan of small fixture levels, and whole rides of the
// real "GamePlay" scene.
#include <cmath>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotPlan.h"
#include "common/PrefKeys.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "levels/LevelFile.h"
#include "tests/ride/ContentCopy.h"
#include "tests/ride/RideTestKit.h"

namespace fw {
namespace {

// Parses small JSON levels into plans and samples the planned line, hops, speeds and warnings at
// chosen distances along the track; the later tests let a real Autopilot ride until it reports. A
// level that does not parse is recorded as a failure and gives an empty plan, so the caller's own
// checks still run. In the rides, PilotRide joins a ride world to an autopilot and keeps the
// reported result. Level files have to be written before the PilotRide is built.
AutopilotPlan planOf(const std::string& json) {
  LevelFile::Result r = LevelFile::parse(json, "fixture.json");
  EXPECT_TRUE(r.ok()) << r.error;
  return r.ok() ? AutopilotPlan::make(*r.spec) : AutopilotPlan{};
}

TEST(AutopilotPlan, SteersRoundHurdlesAndThroughCoins) {
  AutopilotPlan plan = planOf(R"({"timeLimit": 60, "track": [{"length": 120, "width": 6}], "course": [
      {"type": "hurdle", "at": 40, "offset": 1.0, "size": [2.0, 0.6, 0.2]},
      {"type": "coins", "at": 70, "count": 4, "spacing": 2, "offset": 1.8},
      {"type": "hurdle", "at": 90, "offset": -1.2, "size": [1.0, 0.6, 0.2]}]})");
  EXPECT_TRUE(plan.warnings().empty());
  // The first hurdle covers 0 .. 2 m across: pass left of it with the clearance while the
  // bicycle (1 m either side of its centre) is beside it.
  for (float s = 39.0f; s <= 41.0f; s += 0.5f) EXPECT_LE(plan.lateralAt(s), -AutopilotPlan::kClearance + 1e-3f) << s;
  // Four coins 2 m apart from 70 reach to 76, so the line has to hold 1.8 over that whole stretch.
  for (float s = 70.0f; s <= 76.0f; s += 0.5f) EXPECT_NEAR(plan.lateralAt(s), 1.8f, 0.05f) << "coins at " << s;
  // This hurdle covers -1.7 to -0.7 m across. The line goes right of it, at least the clearance
  // beyond -0.7.
  EXPECT_GE(plan.lateralAt(90.0f), -1.2f + 0.5f + AutopilotPlan::kClearance - 1e-3f);
  for (float s = 0.0f; s < 120.0f; s += 0.5f) {
    EXPECT_LE(std::fabs(plan.lateralAt(s)), 3.0f - AutopilotPlan::kEdgeMargin + 1e-3f) << "inside the edges at " << s;
    // Two samples one kStep apart may differ by one kLane at most, which limits how sharply the
    // line can swerve.
    EXPECT_LE(std::fabs(plan.lateralAt(s + AutopilotPlan::kStep) - plan.lateralAt(s)), AutopilotPlan::kLane + 1e-3f)
        << "a gentle line at " << s;
  }
  // Both hurdles leave room beside them, so neither is hopped.
  EXPECT_TRUE(plan.hops().empty());
}

TEST(AutopilotPlan, HopsAHurdleAcrossTheTrackAndWarnsOfAWall) {
  AutopilotPlan plan = planOf(R"({"timeLimit": 60, "track": [{"length": 120, "width": 5}], "course": [
      {"type": "hurdle", "at": 40, "size": [5, 0.35, 0.2]},
      {"type": "hurdle", "at": 80, "size": [5, 1.2, 0.2]}]})");
  // The hurdles are as wide as the 5 m track, so only height tells them apart: 0.35 m against 1.2
  // m. ASSERT, because the next check reads the first hop.
  ASSERT_EQ(plan.hops().size(), 1u) << "the low one is hopped, the wall is not";
  // The hop is placed at the near face: 40 minus half of the 0.2 m depth.
  EXPECT_NEAR(plan.hops()[0], 39.9f, 1e-3f);
  // The hop speed already holds 3.9 m before the hop.
  EXPECT_NEAR(plan.speedAt(36.0f), AutopilotPlan::kHopKmh, 1e-3f);
  ASSERT_EQ(plan.warnings().size(), 1u);
  EXPECT_NE(plan.warnings()[0].find("no clear line from 79"), std::string::npos) << plan.warnings()[0];
}

TEST(AutopilotPlan, TakesOffStraightAndFastEnoughOverAGap) {
  AutopilotPlan plan = planOf(R"({"timeLimit": 60, "scenery": "sea",
      "track": [{"length": 60, "width": 6}, {"length": 5, "gap": true}, {"length": 40}], "course": [
      {"type": "ramp", "at": 57, "length": 3, "height": 1.0, "width": 3, "offset": 1.2},
      {"type": "water", "at": 60, "length": 5, "depth": 1.2}]})");
  EXPECT_TRUE(plan.warnings().empty());
  // On the kicker, inside its sides, and no change of line from the run-up to the landing.
  const float x = plan.lateralAt(58.0f);
  // The kicker spans -0.3 to 2.7 m across; with 0.45 m kept from either side the line must lie
  // between 0.15 and 2.25.
  EXPECT_GT(x, 1.2f - 1.5f + 0.45f);
  EXPECT_LT(x, 1.2f + 1.5f - 0.45f);
  // The straight stretch starts 5 m before the kicker at 57 and ends 1 m beyond the far side of
  // the gap at 65.
  for (float s = 52.0f; s <= 66.0f; s += 0.5f) EXPECT_FLOAT_EQ(plan.lateralAt(s), x) << s;
  // 5 m from a 18° kicker 1 m up: about 27 km/h at the least, with the margin.
  EXPECT_GT(plan.speedAt(59.0f), 28.0f);
  EXPECT_LT(plan.speedAt(59.0f), AutopilotPlan::kMaxKmh);
  // 35 is 22 m before the foot of the kicker.
  EXPECT_GT(plan.speedAt(35.0f), AutopilotPlan::kCruiseKmh) << "the run-up starts early enough";
  // The track is 60 + 5 + 40 = 105 m long, so the finish comes before its last 10 m.
  EXPECT_EQ(plan.speedAt(95.0f), 0.0f) << "past the finish";
}

TEST(AutopilotPlan, PassesASpinnerFarFromItsPostAndRidesRoundATooWideOpenJump) {
  AutopilotPlan plan = planOf(R"({"timeLimit": 60, "track": [{"length": 140, "width": 7}], "course": [
      {"type": "spinner", "at": 40, "axis": "Y", "speed": 60, "size": [4.5, 0.25, 0.25], "height": 0.5},
      {"type": "jump", "at": 90, "length": 3, "height": 0.8, "gap": 5, "landing": 4, "width": 3, "table": false}]})");
  // A 4.5 m bar turning about its middle sweeps 2.25 m to either side, and the track reaches 3.5
  // m. Either side will do, hence the absolute value.
  EXPECT_GT(std::fabs(plan.lateralAt(40.0f)), 2.2f);
  // The jump runs from 90 to 90 + 3 + 5 + 4 = 102 and is 1.5 m wide either side of the centre; 0.7
  // m more is kept clear.
  for (float s = 89.0f; s <= 102.0f; s += 0.5f) EXPECT_GT(std::fabs(plan.lateralAt(s)), 1.5f + 0.7f) << s;
  EXPECT_TRUE(plan.warnings().empty());
}

TEST(AutopilotPlan, CruisesFastEnoughForTheClock) {
  AutopilotPlan plan = planOf(R"({"timeLimit": 30, "track": [{"length": 215}]})");
  // 198 m in 70 % of 30 s.
  EXPECT_NEAR(plan.cruiseKmh(), 198.0f / 21.0f * 3.6f, 0.1f);
}

// ---------------------------------------------------------------- rides

struct PilotRide {
  explicit PilotRide(test::RideChoice choice) : ride(choice) {
    pilot = ride.world().createObject("Autopilot")->addComponent<Autopilot>();
    // The callback keeps a pointer to this PilotRide, so the object must stay where it was built.
    pilot->onFinished = [this](const Autopilot::Result& r) { result = r; };
  }
  // Rides until the autopilot reports (at most `seconds` of 60 fps frames).
  void ride_(double seconds) {
    // A time-out is not reported here; callers must check that `result` holds a value before
    // reading it.
    ride.frameUntil([this] { return result.has_value(); }, static_cast<int>(seconds * 60.0));
  }
  test::RideWorld ride;
  Autopilot* pilot = nullptr;
  std::optional<Autopilot::Result> result;
};

TEST(AutopilotRide, CompletesTheFirstLevelOfEachSet) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    PilotRide p(test::RideChoice{mode, 1, 0});
    p.ride_(90.0);
    // ASSERT leaves the whole test, so a first mode without an ending also skips the second.
    ASSERT_TRUE(p.result.has_value()) << "no ending";
    EXPECT_EQ(p.result->outcome, "Complete") << Autopilot::resultLine(*p.result);
    EXPECT_EQ(p.result->reason, "finish");
    EXPECT_EQ(p.result->mode, mode);
    EXPECT_EQ(p.result->level, 1);
    EXPECT_GT(p.result->time, 5.0);
    // Index 0 is level 1: the levels count from 1, the list from 0.
    EXPECT_LT(p.result->time, p.ride.gm->levelsForMode()[0].levelTime);
    EXPECT_GT(p.result->coins, 0);
    EXPECT_EQ(p.result->coins % 5, 0);
    EXPECT_EQ(Prefs::getInt(PrefKeys::levelPassed(mode)), 1) << "the win is recorded";
    EXPECT_TRUE(p.ride.onlyPanel("Complete"));
  }
}

TEST(AutopilotRide, ReportsAFailWithItsReason) {
  test::ContentCopy content;
  // Far too little time for the course.
  content.writeLevel("FunMode", 2, R"({"timeLimit": 4, "track": [{"length": 120}]})");
  // Built after the level is written, so that the ride finds the new file.
  PilotRide p(test::RideChoice{2, 2, 0});
  p.ride_(30.0);
  ASSERT_TRUE(p.result.has_value());
  EXPECT_EQ(p.result->outcome, "Fail");
  EXPECT_EQ(p.result->reason, "time");
  // The reported time is the time ridden, which on a time-out is the whole limit. Printed with one
  // decimal it may read 3.9 or 4.0, hence the [34] in the pattern below.
  EXPECT_NEAR(p.result->time, 4.0, 0.1);
  const std::string line = Autopilot::resultLine(*p.result);
  EXPECT_TRUE(
      std::regex_match(line, std::regex(R"(ride: mode=2 level=2 outcome=Fail reason=time time=[34]\.\d coins=0)")))
      << line;
}

TEST(AutopilotRide, AWallItCannotPassSendsItBackToTheStart) {
  test::ContentCopy content;
  content.writeLevel("FunMode", 2, R"({"timeLimit": 200, "track": [{"length": 80}], "course": [
      {"type": "hurdle", "at": 20, "size": [6, 1.5, 0.3]}]})");
  PilotRide p(test::RideChoice{2, 2, 0});
  // 3600 frames are one minute, well inside the 200 s limit, so the clock cannot end the ride
  // first.
  p.ride.frameUntil([&] { return p.ride.log.contains("back to the start", "AUTOPILOT"); }, 60 * 60);
  ASSERT_TRUE(p.ride.log.contains("no clear line from", "AUTOPILOT"));
  ASSERT_TRUE(p.ride.log.contains("back to the start", "AUTOPILOT")) << p.ride.log.joined();
  // A few frames for the return to take effect before the position is read.
  p.ride.frame(5);
  const glm::vec3 at = p.ride.bike()->transform()->position();
  EXPECT_LT(at.z, 5.0f) << "the bicycle is back at the start line";
  // Going back to the start is not an ending, so nothing has been reported.
  EXPECT_FALSE(p.result.has_value());
}

}  // namespace
}  // namespace fw
