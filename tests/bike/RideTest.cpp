// Riding on flat ground as a rider sees it: pedalling to a top speed,
// braking to a stop, the speed-limited steering, leaning into turns and the
// sideways weight shift.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

// Rides with V for `seconds` and answers the speed reached (km/h).
float plateau(float V, double seconds = 35.0) {
  // Reads the speed twice, three seconds apart, and takes a difference within 1.5 km/h as the top
  // speed. The checks are EXPECTs, so a ride that fails them still returns its second reading and
  // the caller's own limits are tested as well.
  BikeRig r;
  r.seconds(1.0);
  r.hub.Vertical = V;
  r.seconds(seconds);
  float a = r.bike.bikeSpeed;
  r.seconds(3.0);
  float b = r.bike.bikeSpeed;
  EXPECT_NEAR(a, b, 1.5f) << "still accelerating at V = " << V;
  EXPECT_FALSE(r.bike.crashed);
  EXPECT_LT(std::fabs(r.position().x), 2.0f) << "rode off the straight line";
  return b;
}

TEST(BikeRide, PedallingReachesATopSpeed) {
  // Each call builds its own rig, so the second ride starts from rest and not from the first one's
  // speed.
  float full = plateau(1.0f);
  float keyboard = plateau(0.8993f);
  EXPECT_GE(full, 30.0f);
  EXPECT_LE(full, 45.0f);
  EXPECT_LT(keyboard, full - 3.0f) << "full pedalling is faster than the keyboard's 0.8993";
  EXPECT_GE(keyboard, 25.0f);
}

TEST(BikeRide, AcceleratesBrisklyFromRest) {
  BikeRig r;
  r.seconds(1.0);
  ASSERT_TRUE(r.rideUpTo(30.0f, 1.0f, 10.0)) << "0-30 km/h took longer than 10 s";
  EXPECT_GT(r.position().z, 10.0f);
}

TEST(BikeRide, FrontBrakeStopsFrom30WithinTenMetres) {
  BikeRig r;
  r.seconds(1.0);
  ASSERT_TRUE(r.rideUpTo(30.0f, 0.8993f));
  glm::vec3 start = r.position();
  // A negative Vertical brakes. From 30 km/h, about 8.3 m/s, stopping in 10 m takes a mean
  // deceleration of about 3.5 m/s², and stopping in 3 m about 11.6 m/s², which is more than 1 g.
  r.hub.Vertical = -1.0f;
  ASSERT_TRUE(r.stepUntil([&] { return r.bike.bikeSpeed < 0.5f; }, 6.0));
  float distance = glm::length(r.position() - start);
  EXPECT_LT(distance, 10.0f);
  EXPECT_GT(distance, 3.0f) << "stopped harder than the tyres can hold";
  EXPECT_FALSE(r.bike.crashed);
  // Let go: it stays standing where it stopped.
  r.hub.Vertical = 0.0f;
  r.seconds(6.0);
  EXPECT_LT(r.bike.bikeSpeed, 1.0f);
  // The distance is still taken from where braking began, so this allows half a metre of creep
  // during the six seconds of standing.
  EXPECT_LT(glm::length(r.position() - start), distance + 0.5f);
  EXPECT_LT(std::fabs(r.leanRight()), 3.0f);
}

TEST(BikeRide, SteeringLimitFollowsSpeed) {
  struct Case {
    float kmh, H, steer;
  };
  // The limits fall in a straight line from 20 degrees at rest to 1 degree at 100 km/h, so 50 km/h
  // gives 20 - 0.19 * 50 = 10.5. At 150 km/h the limit is still 1 and does not go negative. H
  // scales the limit: -0.5 at rest gives -10.
  const Case cases[] = {
      {0.0f, 1.0f, 20.0f}, {0.0f, -0.5f, -10.0f}, {50.0f, 1.0f, 10.5f}, {100.0f, 1.0f, 1.0f}, {150.0f, -1.0f, -1.0f}};
  BikeRig r;
  r.seconds(1.0);
  for (const Case& c : cases) {
    r.hub.Horizontal = c.H;
    // Sets the speed directly, km/h divided by 3.6, and runs a single step so that it has no time
    // to drift from the case's value.
    r.rb.setVelocity(r.bike.transform()->forward() * (c.kmh / 3.6f));
    r.steps(1);
    EXPECT_NEAR(r.front.steerAngle, c.steer, 0.01f) << c.kmh << " km/h, H " << c.H;
    // Dividing the angle by H gives back the limit itself, so no case may have H = 0.
    EXPECT_NEAR(r.bike.tempMaxWheelAngle, std::fabs(c.steer / c.H), 0.01f);
  }
  // Letting go straightens the wheel.
  r.hub.Horizontal = 0.0f;
  r.steps(1);
  EXPECT_EQ(r.front.steerAngle, 0.0f);
}

TEST(BikeRide, LeansIntoATurnAndComesOutUpright) {
  BikeRig r;
  r.seconds(1.0);
  ASSERT_TRUE(r.rideUpTo(25.0f, 0.8993f));
  r.hub.Horizontal = 0.4f;
  r.seconds(2.0);
  EXPECT_GT(r.leanRight(), 3.0f) << "a right turn leans the bicycle right";
  EXPECT_GT(r.position().x, 1.0f) << "turned right";
  // The left turn begins while the bicycle leans right, so it has to pass through upright before
  // the lean can read below -3.
  r.hub.Horizontal = -0.4f;
  r.seconds(3.0);
  EXPECT_LT(r.leanRight(), -3.0f);
  r.hub.Horizontal = 0.0f;
  r.seconds(3.0);
  EXPECT_LT(std::fabs(r.leanRight()), 2.0f);
  EXPECT_FALSE(r.bike.crashed);
}

TEST(BikeRide, SidewaysWeightShiftTipsTheBicycleAndItRecovers) {
  BikeRig r;
  r.seconds(1.0);
  r.hub.HorizontalMassShift = 1.0f;
  r.seconds(2.0);
  // A full shift of 1 moves the centre of mass sideways by 1 / 40 = 0.025 in local x.
  EXPECT_NEAR(r.bike.CoM->localPosition().x, 1.0f / 40.0f, 1e-6f);
  float tipped = r.leanRight();
  EXPECT_GT(tipped, 2.0f) << "weight right tips the bicycle right";
  r.hub.HorizontalMassShift = -1.0f;
  r.seconds(2.0);
  EXPECT_LT(r.leanRight(), -2.0f);
  r.hub.HorizontalMassShift = 0.0f;
  r.seconds(3.0);
  // Compared exactly: with no input the offset must return to zero itself, as a remainder would
  // keep the bicycle leaning.
  EXPECT_EQ(r.bike.CoM->localPosition().x, 0.0f);
  EXPECT_LT(std::fabs(r.leanRight()), 1.0f);
  EXPECT_FALSE(r.bike.crashed);
}

TEST(BikeRide, ForwardWeightShiftMovesTheCentreOfMass) {
  BikeRig r;
  r.seconds(1.0);
  r.hub.VerticalMassShift = 1.0f;
  r.steps(1);
  // A full forward shift is 0.08, and the body's own centre of mass has to follow within the same
  // step, not just the script's value.
  EXPECT_NEAR(r.bike.tmpMassShift, 0.08f, 1e-6f);
  EXPECT_NEAR(r.rb.centerOfMass().z, 0.08f, 1e-6f);
  r.hub.VerticalMassShift = 0.0f;
  r.steps(1);
  EXPECT_EQ(r.bike.tmpMassShift, 0.0f);
  EXPECT_EQ(r.bike.CoM->localPosition().z, 0.0f);
}

}  // namespace
}  // namespace fw::test
