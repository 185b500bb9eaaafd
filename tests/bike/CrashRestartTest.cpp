// Crashing and restarting: the crash windows, what a crash does to the
// centre of mass and the drive, a running stunt, restarts once per press,
// the full restart to the start pose.
#include <cmath>

#include <gtest/gtest.h>

#include "bike/pedalControls.h"
#include "engine/math/Euler.h"
#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

// Turns the standing bicycle to `euler` (degrees) where it is.
void pose(BikeRig& r, const glm::vec3& euler) {
  r.rb.setRotation(Euler::toQuat(euler));
  r.rb.setAngularVelocity(glm::vec3(0.0f));
}

float angleTo(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

TEST(BikeCrash, CrashWindowsByRollAndPitch) {
  struct Case {
    glm::vec3 euler;
    bool crash;
  };
  const Case cases[] = {
      {{0, 0, 69}, false},  {{0, 0, 71}, true},  {{0, 0, 289}, true}, {{0, 0, 291}, false},
      {{59, 0, 0}, false},  {{61, 0, 0}, true},  {{0, 0, 180}, true},  // upside down reads as roll 180
      {{-59, 0, 0}, false}, {{-61, 0, 0}, true},
  };
  for (const Case& c : cases) {
    BikeRig r;
    r.seconds(0.5);
    pose(r, c.euler);
    r.steps(1);
    EXPECT_EQ(r.bike.crashed, c.crash) << "pose " << c.euler.x << ", " << c.euler.z;
  }
}

TEST(BikeCrash, ACrashRaisesTheCentreOfMassAndCutsTheDrive) {
  BikeRig r;
  r.seconds(0.5);
  r.hub.Vertical = 1.0f;
  r.steps(5);
  ASSERT_GT(r.rear.motorTorque, 0.0f);
  pose(r, {0, 0, 80});
  r.steps(1);
  ASSERT_TRUE(r.bike.crashed);
  EXPECT_EQ(r.bike.CoM->localPosition(), glm::vec3(0.0f, r.bike.CoMWhenCrahsed, 0.0f));
  EXPECT_EQ(r.rb.centerOfMass(), glm::vec3(0.0f, r.bike.CoMWhenCrahsed, 0.0f));
  EXPECT_FLOAT_EQ(r.rb.drag, 0.1f);
  EXPECT_FLOAT_EQ(r.rb.angularDrag, 0.01f);
  EXPECT_EQ(r.rear.motorTorque, 0.0f);
  // Crashed stays crashed, with no steering and no drive, until a restart.
  r.hub.Horizontal = 1.0f;
  r.seconds(2.0);
  EXPECT_TRUE(r.bike.crashed);
  EXPECT_EQ(r.front.steerAngle, 0.0f);
  EXPECT_EQ(r.rear.motorTorque, 0.0f);
}

TEST(BikeCrash, ATopHeavyBicycleFallsOverByItself) {
  BikeRig r;
  r.seconds(0.5);
  r.bike.normalCoM = 0.8f;  // weight high above the wheels: it cannot stand
  r.rb.setAngularVelocity(r.bike.transform()->forward() * 0.05f);
  EXPECT_TRUE(r.stepUntil([&] { return r.bike.crashed; }, 6.0));
}

TEST(BikeCrash, ARunningStuntSuspendsTheCrashTest) {
  BikeRig r;
  r.seconds(0.5);
  r.bike.linkToStunt->stuntIsOn = true;
  pose(r, {0, 0, 100});
  r.steps(3);
  EXPECT_FALSE(r.bike.crashed);
  r.bike.linkToStunt->stuntIsOn = false;
  pose(r, {0, 0, 100});
  r.steps(1);
  EXPECT_TRUE(r.bike.crashed);
}

TEST(BikeRestart, HoldingRestartRestartsOnce) {
  BikeRig r;
  r.seconds(1.0);
  pose(r, {0, 0, 90});
  r.steps(1);
  ASSERT_TRUE(r.bike.crashed);
  const float y0 = r.position().y;
  r.hub.restartBike = true;  // held for a second: the hub flag stays up
  r.steps(1);
  EXPECT_FALSE(r.bike.crashed);
  EXPECT_NEAR(r.position().y, y0 + 0.1f, 0.02f);
  EXPECT_LT(std::fabs(r.roll()), 0.5f) << "back on its wheels";
  float highest = r.position().y;
  for (int i = 0; i < 50; ++i) {
    r.steps(1);
    highest = std::max(highest, r.position().y);
  }
  EXPECT_LT(highest, y0 + 0.12f) << "the restart repeated while the button was held";
  // A second press is a second restart.
  r.hub.restartBike = false;
  r.seconds(1.0);
  const float y1 = r.position().y;
  r.hub.restartBike = true;
  r.steps(1);
  EXPECT_NEAR(r.position().y, y1 + 0.1f, 0.02f);
}

TEST(BikeRestart, FullRestartStandsItAtTheStart) {
  BikeRig r;
  r.seconds(1.0);
  ASSERT_TRUE(r.rideUpTo(20.0f));
  pose(r, {0, 37, 120});
  r.steps(1);
  ASSERT_TRUE(r.bike.crashed);
  r.hub.Vertical = 0.0f;
  r.hub.restartBike = true;
  r.hub.fullRestartBike = true;
  r.steps(1);
  // One physics step after the restart: it has only begun to fall.
  EXPECT_FALSE(r.bike.crashed);
  EXPECT_LT(glm::length(r.position() - glm::vec3(0.0f, 1.1f, -11.0f)), 0.01f);
  EXPECT_LT(angleTo(r.bike.transform()->rotation(), glm::quat(1, 0, 0, 0)), 0.5f);
  EXPECT_LT(glm::length(r.rb.velocity()), 0.25f);
  EXPECT_LT(glm::length(r.rb.angularVelocity()), 0.05f);
  EXPECT_EQ(r.bike.CoM->localPosition(), glm::vec3(0.0f, r.bike.normalCoM, 0.0f));
  EXPECT_EQ(r.front.motorTorque + r.front.brakeTorque + r.rear.motorTorque + r.rear.brakeTorque, 0.0f);
  // It lands on its wheels and stands there.
  r.hub.restartBike = false;
  r.hub.fullRestartBike = false;
  r.seconds(3.0);
  EXPECT_FALSE(r.bike.crashed);
  EXPECT_LT(std::fabs(r.leanRight()), 3.0f);
  // The wheels roll freely: the landing may roll it on a little.
  EXPECT_LT(glm::length(glm::vec2(r.position().x, r.position().z + 11.0f)), 1.0f);
}

TEST(BikeRestart, TheStartPoseIsASetting) {
  BikeRig r;
  r.seconds(0.5);
  r.bike.fullRestartPosition = {5.0f, 2.0f, 30.0f};
  r.bike.fullRestartRotation = Euler::toQuat({0.0f, 90.0f, 0.0f});
  r.hub.restartBike = true;
  r.hub.fullRestartBike = true;
  r.steps(1);
  EXPECT_LT(glm::length(r.position() - glm::vec3(5.0f, 2.1f, 30.0f)), 0.01f);
  EXPECT_NEAR(r.bike.transform()->eulerAngles().y, 90.0f, 0.5f);
}

}  // namespace
}  // namespace fw::test
