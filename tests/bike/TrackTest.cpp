// The test track: the kicker throws the bicycle into the air and it lands
// on its wheels; the logs and the drop do not throw it over.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Euler.h"
#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

bool airborne(BikeRig& r) { return !r.front.isGrounded() && !r.rear.isGrounded(); }

TEST(BikeTrack, TheKickerMakesItAirborneAndItLandsUpright) {
  BikeRig r{BikeRig::Track{}};
  r.seconds(1.0);
  ASSERT_LT(r.position().z, -10.0f) << "starts before the start line";
  // Full input drives the rear wheel with 1.2 times LegsPower; the 0.8993 used in the next test
  // gives only 0.8993 times it.
  r.hub.Vertical = 1.0f;
  ASSERT_TRUE(r.stepUntil([&] { return r.position().z > 29.0f; }, 20.0)) << "never reached the kicker";
  float speedAtKicker = r.bike.bikeSpeed;
  EXPECT_GT(speedAtKicker, 20.0f);
  int longestFlight = 0;
  // Counts consecutive steps in the air: one wheel touching resets the count, so flights of 3 and
  // 12 steps with a touch between them give 12, not 15.
  for (int flight = 0; r.position().z < 45.0f;) {
    r.steps(1);
    flight = airborne(r) ? flight + 1 : 0;
    longestFlight = std::max(longestFlight, flight);
    ASSERT_FALSE(r.bike.crashed) << "crashed at z = " << r.position().z;
  }
  EXPECT_GE(longestFlight, 10) << "at least 0.2 s with both wheels off the ground";
  r.seconds(1.0);
  EXPECT_TRUE(r.front.isGrounded() && r.rear.isGrounded());
  EXPECT_LT(std::fabs(r.leanRight()), 10.0f);
  EXPECT_LT(std::fabs(r.pitch()), 10.0f);
  EXPECT_GT(r.bike.bikeSpeed, 15.0f) << "rode on after landing";
}

TEST(BikeTrack, RidesOverTheLogsUpTheSlopeAndOffTheDrop) {
  BikeRig r{BikeRig::Track{}};
  r.seconds(1.0);
  r.hub.Vertical = 0.8993f;
  float highest = 0.0f;
  // A crash also ends the wait, so it is reported by the check below instead of running into the
  // 60 s limit. The peak height is gathered inside the condition because the bicycle is already
  // past the plateau when the wait ends.
  ASSERT_TRUE(r.stepUntil(
      [&] {
        highest = std::max(highest, r.position().y);
        return r.position().z > 112.0f || r.bike.crashed;
      },
      60.0));
  EXPECT_FALSE(r.bike.crashed);
  EXPECT_GT(highest, 1.6f) << "went up onto the plateau";
  r.seconds(1.0);
  EXPECT_LT(r.position().y, 0.6f) << "came down off the drop";
  EXPECT_FALSE(r.bike.crashed);
  EXPECT_LT(std::fabs(r.position().x), 2.0f) << "stayed on the lane";
}

// Knocked onto its side on the track's ground (a mesh, as the levels build
// theirs; its faces are hundreds of metres across), the crashed bicycle
// comes to rest on the ground, wherever along the track it falls.
TEST(BikeTrack, ACrashedBicycleLyingOnItsSideRestsOnTheGround) {
  for (double rideSeconds : {0.0, 1.0, 2.0, 3.0}) {
    SCOPED_TRACE(rideSeconds);
    BikeRig r{BikeRig::Track{}};
    r.seconds(1.0);
    r.hub.Vertical = 0.8993f;
    r.seconds(rideSeconds);
    glm::vec3 e = r.bike.transform()->localEulerAngles();
    r.rb.setRotation(Euler::toQuat(glm::vec3(e.x, e.y, 80.0f)));
    r.hub.Vertical = 0.0f;
    float lowest = r.position().y;
    for (int i = 0; i < 150; ++i) {
      r.steps(1);
      lowest = std::min(lowest, r.position().y);
    }
    EXPECT_TRUE(r.bike.crashed);
    EXPECT_GT(lowest, 0.05f) << "sank into the ground";
    EXPECT_LT(glm::length(r.rb.velocity()), 0.5f) << "came to rest";
  }
}

}  // namespace
}  // namespace fw::test
