/*
 * Brakes a bicycle from 30 km/h to a near stop, lets go, then prints speed, wheel loads, pitch and
 * suspension every tenth of 250 steps. Only reaching 30 and stopping within 6 s are asserted; the
 * printed trace is for reading.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include "tests/bike/BikeRig.h"
namespace fw::test {
TEST(BikeDebug, Release) {
  BikeRig r;
  r.seconds(1);
  ASSERT_TRUE(r.rideUpTo(30, 0.8993f));
  r.hub.Vertical = -1;
  ASSERT_TRUE(r.stepUntil([&] { return r.bike.bikeSpeed < 0.5f; }, 6.0));
  r.hub.Vertical = 0;
  for (int i = 0; i < 250; ++i) {
    r.steps(1);
    WheelHit fh, rh;
    r.front.getGroundHit(fh); r.rear.getGroundHit(rh);
    if (i % 10 == 0)
      std::printf("%3d v=%5.2f fwd=%6.3f fl=%6.0f rl=%6.0f pitch=%.2f fsp=%.0f fcomp=%.3f rcomp=%.3f fsl=%.2f rpmf=%.1f rpmr=%.1f\n", i, r.bike.bikeSpeed,
                  r.forwardSpeed(), fh.force, rh.force, r.pitch(), r.front.suspensionSpring.spring, r.front.suspensionCompression(), r.rear.suspensionCompression(), fh.forwardSlip, r.front.rpm(), r.rear.rpm());
  }
}
}  // namespace fw::test
