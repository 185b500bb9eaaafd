// The handling table: each bicycle ridden headless on flat ground, with the
// figures a rider feels (top speed, 0-30 km/h, coasting, braking after the
// keyboard's pedalling and after full power, turning radius at half and full
// steer, the front wheel's share of the load) held to what a bicycle does
// and to the ride the levels were balanced on.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/HandlingTrial.h"

namespace fw::test {
namespace {

// Figures the levels were balanced on, per bicycle: keyboard and full-power
// top speeds (km/h, 40 s), seconds to 30 km/h on the keyboard, and the front
// brake's stop from 30 km/h after keyboard pedalling (m). The handling may
// move each by a tenth at most.
struct Balanced {
  const char* templateName;
  float topKeyboardKmh;
  float topFullPowerKmh;
  float secondsTo30;
  float brakeAfterKeyboardM;
};

constexpr float kBalanceTolerance = 0.10f;  // share of the balanced figure

class Handling : public testing::TestWithParam<Balanced> {};

TEST_P(Handling, RidesLikeABicycle) {
  const Balanced& want = GetParam();
  const HandlingTrial trial(want.templateName);
  const float kb = HandlingTrial::kKeyboardForward;
  const float full = HandlingTrial::kFullPower;

  const float topKeyboard = trial.topSpeedKmh(kb);
  const float topFull = trial.topSpeedKmh(full);
  const float to30 = trial.secondsTo30(kb);
  const float coast = trial.coastDecelMps2();
  const float brakeKeyboard = trial.brakeDistanceM(kb);
  const float brakeFull = trial.brakeDistanceM(full);
  const float radiusHalf = trial.turnRadiusM(kb, 0.5f);
  const float radiusFull = trial.turnRadiusM(kb, 1.0f);
  const float radiusHalfFullPower = trial.turnRadiusM(full, 0.5f);
  const float loadKeyboard = trial.frontLoadShare(kb);
  const float loadFull = trial.frontLoadShare(full);
  std::printf(
      "%s: top %.1f / %.1f km/h, 0-30 %.2f s, coast %.3f m/s2, brake %.2f / %.2f m, radius half %.1f full %.1f "
      "half at full power %.1f m, front load %.0f %% / %.0f %%\n",
      want.templateName, topKeyboard, topFull, to30, coast, brakeKeyboard, brakeFull, radiusHalf, radiusFull,
      radiusHalfFullPower, loadKeyboard * 100.0f, loadFull * 100.0f);

  // The ride the levels were balanced on.
  EXPECT_NEAR(topKeyboard, want.topKeyboardKmh, want.topKeyboardKmh * kBalanceTolerance);
  EXPECT_NEAR(topFull, want.topFullPowerKmh, want.topFullPowerKmh * kBalanceTolerance);
  EXPECT_NEAR(to30, want.secondsTo30, want.secondsTo30 * kBalanceTolerance);
  EXPECT_NEAR(brakeKeyboard, want.brakeAfterKeyboardM, want.brakeAfterKeyboardM * kBalanceTolerance);

  // Rolls: a bicycle coasting at 20-30 km/h loses 0.1-0.3 m/s2.
  EXPECT_GE(coast, 0.1f);
  EXPECT_LE(coast, 0.3f);
  // Stops: the front brake stops it from 30 km/h within 10 m whatever the pedalling before.
  EXPECT_GT(brakeKeyboard, 0.0f) << "crashed or did not stop";
  EXPECT_LE(brakeKeyboard, 10.0f);
  EXPECT_GT(brakeFull, 0.0f) << "crashed or did not stop";
  EXPECT_LE(brakeFull, 10.0f);
  // Turns: tighter with more steer, and full power turns nearly as tight as the keyboard.
  EXPECT_GT(radiusFull, 0.0f);
  EXPECT_LT(radiusFull, radiusHalf);
  EXPECT_GT(radiusHalf, 0.0f);
  EXPECT_GT(radiusHalfFullPower, 0.0f);
  EXPECT_LE(radiusHalfFullPower, 1.5f * radiusHalf);
  // The front wheel keeps its share under full power, and less than when riding gently.
  EXPECT_GE(loadFull, 0.35f);
  EXPECT_LE(loadFull, loadKeyboard + 0.01f);
  EXPECT_GT(loadKeyboard, 0.35f);
  EXPECT_LT(loadKeyboard, 0.65f);
}

INSTANTIATE_TEST_SUITE_P(Bicycles, Handling,
                         testing::Values(Balanced{"Bicycle_MTB", 33.4f, 43.1f, 11.74f, 8.64f},
                                         Balanced{"Bicycle_FullSuspension", 33.4f, 43.1f, 11.74f, 8.64f}),
                         [](const testing::TestParamInfo<Balanced>& info) {
                           return std::string(info.param.templateName);
                         });

}  // namespace
}  // namespace fw::test
