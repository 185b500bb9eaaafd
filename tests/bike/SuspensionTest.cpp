// The bicycle's springs show: the rear locks out and rides higher at full
// power, the fork sinks fully when its spring drops to 0 after front braking
// and comes back up as it stiffens, and hard front braking dips the nose.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

TEST(BikeSuspension, FullPowerLocksTheRearHigher) {
  BikeRig r;
  r.seconds(1.0);
  ASSERT_TRUE(r.rideUpTo(20.0f, 0.8993f));
  r.seconds(1.0);
  const float riding = r.rear.suspensionCompression();
  r.hub.Vertical = 1.0f;
  r.seconds(1.0);
  ASSERT_EQ(r.rear.suspensionSpring.spring, 200000.0f);
  const float sprinting = r.rear.suspensionCompression();
  EXPECT_LT(sprinting, riding - 0.01f) << "the stiff spring holds the rear up";
}

TEST(BikeSuspension, TheForkSinksAfterBrakingAndComesBackUp) {
  BikeRig r;
  r.seconds(1.0);
  const float rest = r.front.suspensionCompression();
  r.hub.Vertical = -1.0f;
  r.seconds(0.5);
  r.hub.Vertical = 0.0f;
  r.steps(1);
  ASSERT_EQ(r.front.suspensionSpring.spring, 500.0f) << "braking over: the fork's spring starts again from 0";
  r.seconds(0.2);
  EXPECT_NEAR(r.front.suspensionCompression(), r.front.suspensionDistance, 0.005f) << "fully compressed";
  // 500 N/m per step back to the authored spring: the fork rises on the way.
  ASSERT_TRUE(r.stepUntil([&] { return r.front.suspensionSpring.spring >= r.bike.normalFrontSuspSpring; }, 3.0));
  r.seconds(1.0);
  EXPECT_NEAR(r.front.suspensionCompression(), rest, 0.005f);
}

TEST(BikeSuspension, HardFrontBrakingDipsTheNose) {
  BikeRig r;
  r.seconds(1.0);
  ASSERT_TRUE(r.rideUpTo(30.0f, 0.8993f));
  r.seconds(0.5);
  const float riding = r.pitch();
  const float frontRiding = r.front.suspensionCompression();
  r.hub.Vertical = -1.0f;
  // Through the stop, as the rider's weight goes forward over the bars.
  float deepest = riding, frontDeepest = frontRiding;
  ASSERT_TRUE(r.stepUntil(
      [&] {
        deepest = std::max(deepest, r.pitch());
        frontDeepest = std::max(frontDeepest, r.front.suspensionCompression());
        return r.bike.bikeSpeed < 1.0f;
      },
      6.0));
  EXPECT_GT(deepest, riding + 0.5f) << "degrees nose down";
  EXPECT_GT(frontDeepest, frontRiding + 0.01f) << "the fork takes the weight";
}

}  // namespace
}  // namespace fw::test
