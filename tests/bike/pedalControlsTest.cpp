// The pedals: the crank turning with speed and running on (the energy in
// whole hundredths), level pedals, the stunt flags (counted across
// overlapping stunts), the stunt buttons on keys, gamepad, virtual names and
// the on-screen buttons.
#include <cmath>

#include <gtest/gtest.h>

#include "bike/TouchButton.h"
#include "bike/pedalControls.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

// The crank's turn about its own x since `from`, degrees (−180..180).
float turnSince(const glm::quat& from, const Transform& crank) {
  const glm::quat d = glm::inverse(from) * crank.localRotation();
  float a = glm::degrees(2.0f * std::atan2(d.x, d.w));
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

struct Pedals {
  BikeRig r;
  pedalControls& pc = *r.bike.linkToStunt;
  Transform& crank = *pc.transform();
  Pedals() { r.seconds(0.5); }
  // Physics steps of run-on: until the energy is spent (at most `limit`);
  // fails when the crank still turns after that.
  int runOnSteps(int limit = 400) {
    int steps = 0;
    while (pc.energyHundredths() > 0 && steps < limit) {
      r.steps(1);
      ++steps;
    }
    const glm::quat spent = crank.localRotation();
    r.steps(3);
    EXPECT_EQ(crank.localRotation(), spent) << "the crank stops once the energy is spent";
    return steps;
  }
};

TEST(PedalCrank, TurnsWithTheSpeedWhilePedalling) {
  Pedals p;
  p.r.rideUpTo(15.0f, 0.8993f);
  float expected = 0.0f, turned = 0.0f;
  for (int i = 0; i < 20; ++i) {
    const glm::quat before = p.crank.localRotation();
    const float speed = p.r.bike.bikeSpeed;
    p.r.steps(1);
    expected += 0.25f * 0.5f * (speed + p.r.bike.bikeSpeed);
    turned += turnSince(before, p.crank);
  }
  EXPECT_NEAR(turned, expected, 0.5f);  // about 75 degrees in 20 steps at 15 km/h
  EXPECT_GT(turned, 60.0f);
  // Both pedals stay level with the bicycle however the crank stands.
  for (const char* pedal : {"pedal_left", "pedal_right"}) {
    const Transform* t = p.crank.find(pedal);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(glm::dot(t->up(), p.r.bike.transform()->up()), 0.9999f) << pedal;
  }
}

TEST(PedalCrank, RunsOnForATenthOfThePedallingSteps) {
  struct Case {
    int pedalling;
    int runOn;
  };
  // In float hundredths 500 pedalling steps leave 5.00002 and 1000 leave
  // 10.0001: a step of run-on too many. Kept in whole hundredths they do not.
  for (Case c : {Case{100, 10}, Case{500, 50}, Case{1200, 100}}) {
    SCOPED_TRACE(testing::Message() << c.pedalling << " pedalling steps");
    Pedals p;
    p.pc.energy = 0.0f;
    p.r.hub.Vertical = 0.3f;
    p.r.steps(c.pedalling);
    EXPECT_EQ(p.pc.energyHundredths(), std::min(c.pedalling, 1000));
    EXPECT_FLOAT_EQ(p.pc.energy, std::min(c.pedalling, 1000) / 100.0f);
    p.r.hub.Vertical = 0.0f;
    EXPECT_EQ(p.runOnSteps(), c.runOn);
    EXPECT_EQ(p.pc.energy, 0.0f);
  }
}

TEST(PedalCrank, EnergyNeverGoesBelowZero) {
  Pedals p;
  p.pc.energy = 0.05f;
  p.r.steps(1);
  EXPECT_EQ(p.pc.energy, 0.0f);
  EXPECT_EQ(p.runOnSteps(), 0);
}

TEST(PedalCrank, RunOnSlowsAndTurnsBackBelowTheDeficit) {
  // Free-wheeling at about 2 km/h with full energy: (b − deficit) × 0.25
  // starts near +0.5 degrees a step and falls through zero once the deficit
  // passes the speed.
  Pedals p;
  p.pc.energy = 10.0f;
  p.r.rideUpTo(2.0f, 0.3f);
  p.r.hub.Vertical = 0.0f;
  p.pc.energy = 10.0f;
  glm::quat before = p.crank.localRotation();
  p.r.steps(1);
  const float first = turnSince(before, p.crank);
  EXPECT_NEAR(first, 0.25f * p.r.bike.bikeSpeed, 0.1f);
  float last = first;
  for (int i = 0; i < 60; ++i) {
    before = p.crank.localRotation();
    p.r.steps(1);
    last = turnSince(before, p.crank);
  }
  EXPECT_LT(last, 0.0f) << "turns back once the deficit exceeds the speed";
}

TEST(PedalCrank, PedallingLeavesTheWeightCentredAndTheRiderLeansIntoTheSteer) {
  // The rider's root rests unturned: the weight it adds to the centre of mass
  // stays within millimetres of the middle, so the bicycle rides straight.
  Pedals p;
  p.r.hub.Vertical = 0.8993f;
  float widest = 0.0f;
  for (int i = 0; i < 400; ++i) {
    p.r.steps(1);
    widest = std::max(widest, std::fabs(p.r.bike.CoM->localPosition().x));
  }
  EXPECT_LT(widest, 0.005f);
  EXPECT_LT(std::fabs(p.r.position().x), 0.3f);
  // Steering moves the rider's root sideways by H / 10.
  p.r.hub.Horizontal = -0.5f;
  p.r.steps(1);
  EXPECT_FLOAT_EQ(p.pc.veloMan->localPosition().x, -0.05f);
}

TEST(StuntFlags, OverlappingStuntsKeepTheCrashTestOffUntilTheLastEnds) {
  Pedals p;
  // Two holds, the second started 0.3 s into the first.
  p.pc.startRoutine(p.pc.StuntHoldForOneSecond());
  p.r.t.runSeconds(0.3);
  p.pc.startRoutine(p.pc.StuntHoldForOneSecond());
  p.r.t.runSeconds(0.3);  // the first has ended
  EXPECT_TRUE(p.pc.stuntIsOn);
  EXPECT_FALSE(p.pc.inStunt);
  p.r.t.runSeconds(0.3);
  EXPECT_FALSE(p.pc.stuntIsOn);
  // A hold during a flip ends without clearing the flip's flags; the flip's end does.
  p.pc.startRoutine(p.pc.StuntBackFlip360());
  p.r.t.runSeconds(0.5);
  p.pc.startRoutine(p.pc.StuntHoldForOneSecond());
  p.r.t.runSeconds(0.7);
  EXPECT_TRUE(p.pc.stuntIsOn);
  EXPECT_TRUE(p.pc.inStunt);
  p.r.t.runSeconds(0.6);  // 1.8 s: the flip is over
  EXPECT_FALSE(p.pc.stuntIsOn);
  EXPECT_FALSE(p.pc.inStunt);
  // Two flips 0.5 s apart: still on when the first one finishes.
  p.pc.startRoutine(p.pc.StuntBackFlip360());
  p.r.t.runSeconds(0.5);
  p.pc.startRoutine(p.pc.StuntBackFlip360());
  p.r.t.runSeconds(1.35);  // 1.85 s after the first
  EXPECT_EQ(p.pc.runningFlips(), 1);
  EXPECT_TRUE(p.pc.stuntIsOn);
  EXPECT_TRUE(p.pc.inStunt);
  p.r.t.runSeconds(0.5);
  EXPECT_FALSE(p.pc.stuntIsOn);
  EXPECT_FALSE(p.pc.inStunt);
  EXPECT_EQ(p.pc.suspendingStunts(), 0);
}

TEST(StuntFlags, ADisabledPedalsComponentDropsItsStunts) {
  Pedals p;
  p.pc.startRoutine(p.pc.StuntBackFlip360());
  p.pc.startRoutine(p.pc.StuntBunnyHope());
  p.r.t.frame();
  ASSERT_TRUE(p.pc.stuntIsOn && p.pc.bunnyHope);
  p.pc.setEnabled(false);
  EXPECT_FALSE(p.pc.stuntIsOn || p.pc.inStunt || p.pc.bunnyHope);
  p.pc.setEnabled(true);
  p.r.t.runSeconds(2.0);
  EXPECT_FALSE(p.pc.stuntIsOn || p.pc.inStunt || p.pc.bunnyHope);
}

TEST(StuntButtons, KeysGamepadAndVirtualNamesStartTheStunts) {
  struct Case {
    const char* how;
    const char* name;
    bool flip;  // a flip or half turn (stuntIsOn), else a hop (bunnyHope)
  };
  const Case cases[] = {
      {"key", "space", false},   {"key", "n", true},       {"key", "m", true},     {"key", "b", false},
      {"key", "u", false},       {"pad", "a", false},      {"pad", "dpup", true},  {"pad", "dpdown", true},
      {"pad", "dpright", false}, {"pad", "dpleft", false}, {"virtual", "N", true}, {"virtual", "Space", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.how << " " << c.name);
    Pedals p;
    InputSystem& in = p.r.t.input();
    if (std::string(c.how) == "key") {
      ASSERT_TRUE(in.queueKeyDown(c.name));
    } else if (std::string(c.how) == "pad") {
      ASSERT_TRUE(in.queueGamepadButtonDown(c.name));
    } else {
      in.queueVirtualButtonDown(c.name);
    }
    p.r.t.frame();
    EXPECT_EQ(p.pc.stuntIsOn, c.flip);
    EXPECT_EQ(p.pc.bunnyHope, !c.flip);
  }
}

TEST(StuntButtons, AHopBlocksTheNextHopButNotAFlip) {
  Pedals p;
  InputSystem& in = p.r.t.input();
  in.queueKeyDown("space");
  p.r.t.frame();
  in.queueKeyUp("space");
  p.r.t.frame();
  ASSERT_TRUE(p.pc.bunnyHope);
  const glm::vec3 before = p.r.rb.velocity();
  in.queueKeyDown("space");  // during the hop: nothing
  in.queueKeyDown("u");
  p.r.t.frame();
  in.queueKeyUp("space");
  in.queueKeyUp("u");
  EXPECT_LT(p.r.rb.velocity().y, before.y + 0.5f) << "no second lift";
  in.queueKeyDown("n");
  p.r.t.frame();
  EXPECT_TRUE(p.pc.stuntIsOn);
  p.r.t.runSeconds(0.85);
  EXPECT_FALSE(p.pc.bunnyHope) << "a hop lasts 0.8 s";
  // The manual (Alpha2) only starts the rider's animation.
  in.queueKeyDown("2");
  p.r.t.frame();
  EXPECT_FALSE(p.pc.bunnyHope);
}

TEST(StuntButtons, OnScreenButtonsHoldTheirVirtualButtons) {
  BikeRig r("Bicycle_MTB", R"(, {"name": "StuntButtons", "template": "StuntButtons"})");
  pedalControls& pc = *r.bike.linkToStunt;
  r.t.frame(2);
  struct Case {
    const char* object;
    const char* button;
  };
  const Case cases[] = {{"Stunt_Hop", "Space"},  {"Stunt_Flip", "N"},    {"Stunt_Turn", "M"},
                        {"Stunt_HopRight", "B"}, {"Stunt_HopLeft", "U"}, {"Stunt_Hold", "Slash"}};
  for (const Case& c : cases) {
    GameObject* o = r.t.find(std::string("StuntButtons/") + c.object);
    ASSERT_NE(o, nullptr) << c.object;
    EXPECT_EQ(o->getComponent<TouchButton>()->buttonName, c.button);
  }
  // A finger on the flip button starts a flip and holds the button until it lifts.
  Image* flip = r.t.find("StuntButtons/Stunt_Flip")->getComponent<Image>();
  const Rect rect = flip->screenRect();
  const glm::vec2 centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
  r.t.input().queueTouchBegin(3, centre);
  r.t.frame();
  EXPECT_TRUE(pc.stuntIsOn);
  TouchButton& button = *flip->getComponent<TouchButton>();
  EXPECT_TRUE(button.held());
  r.t.input().queueTouchEnd(3, centre);
  r.t.frame();
  EXPECT_FALSE(button.held());
}

}  // namespace
}  // namespace fw::test
