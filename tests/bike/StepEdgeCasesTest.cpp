// Edge cases of the physics step that catch real faults: speed rounding,
// torques that must not outlive their step, full power and the keyboard's
// 0.8993, reverse at walking speed, the front brake's marker limits and
// spring recovery, the rear-brake slide, wheel tints.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

// Holds the bicycle at `kmh` straight ahead before each step, so a rule that
// depends on speed can be watched over many steps.
void holdSpeed(BikeRig& r, float kmh) {
  glm::vec3 forward = r.bike.transform()->forward();
  forward.y = 0.0f;
  r.rb.setVelocity(glm::normalize(forward) * (kmh / 3.6f));
}

// Also holds it upright, like a roller stand (hard braking at a held speed
// would otherwise throw it over the bars).
void holdUpright(BikeRig& r, float kmh) {
  r.rb.setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  r.rb.setAngularVelocity(glm::vec3(0.0f));
  holdSpeed(r, kmh);
}

TEST(BikeStep, SpeedRoundsToTenthsWithHalvesToEven) {
  struct Case {
    float tenthsOfKmh;  // v × 36
    float kmh;
  };
  const Case cases[] = {{441.0f, 44.1f}, {442.5f, 44.2f}, {443.5f, 44.4f}, {444.5f, 44.4f}, {0.5f, 0.0f},
                        {1.5f, 0.2f},    {442.4f, 44.2f}, {442.6f, 44.3f}, {0.0f, 0.0f},    {100.0f, 10.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(bicycle_code::roundSpeed(c.tenthsOfKmh / 36.0f), c.kmh) << "v x 36 = " << c.tenthsOfKmh;
    EXPECT_FLOAT_EQ(bicycle_code::roundSpeed(-c.tenthsOfKmh / 36.0f), c.kmh) << "speed is a magnitude";
  }
  // The step shows the body's speed that way.
  BikeRig r;
  r.seconds(0.5);
  r.rb.setVelocity(glm::vec3(0.0f, 0.0f, 442.5f / 36.0f));
  r.steps(1);
  EXPECT_FLOAT_EQ(r.bike.bikeSpeed, 44.2f);
}

TEST(BikeStep, TorquesDoNotOutliveTheirStep) {
  BikeRig r;
  r.seconds(0.5);
  // Another writer's torques are gone after the next step that does not ask for them.
  r.hub.Vertical = 0.5f;
  r.front.motorTorque = 300.0f;
  r.rear.brakeTorque = 300.0f;
  r.steps(1);
  EXPECT_EQ(r.front.motorTorque, 0.0f);
  EXPECT_EQ(r.rear.brakeTorque, 0.0f);
  EXPECT_FLOAT_EQ(r.rear.motorTorque, 0.5f * r.bike.LegsPower);
  // Braking when a fail zone marks the bicycle crashed, the lever still held
  // and the front wheel on the ground: no branch asks for a brake any more,
  // so the brake lets go.
  r.hub.Vertical = -1.0f;
  r.steps(2);
  ASSERT_GT(r.front.brakeTorque, 0.0f);
  r.bike.crashed = true;
  r.steps(1);
  ASSERT_FALSE(r.bike.isFrontWheelInAir);
  EXPECT_EQ(r.front.brakeTorque, 0.0f);
  EXPECT_EQ(r.rear.motorTorque, 0.0f);
}

TEST(BikeStep, KeyboardForwardNeverReachesFullPower) {
  BikeRig r;
  r.seconds(0.5);
  const float authoredRear = r.rear.suspensionSpring.spring;
  r.hub.Vertical = 0.8993f;
  for (int i = 0; i < 100; ++i) {
    r.steps(1);
    ASSERT_FLOAT_EQ(r.rear.motorTorque, 0.8993f * r.bike.LegsPower);
    ASSERT_EQ(r.rear.suspensionSpring.spring, authoredRear);
  }
  // Full pedalling: 1.2 × leg power and the stiff rear spring, restored on release.
  r.hub.Vertical = 1.0f;
  r.steps(1);
  EXPECT_FLOAT_EQ(r.rear.motorTorque, 1.2f * r.bike.LegsPower);
  EXPECT_EQ(r.rear.suspensionSpring.spring, 200000.0f);
  EXPECT_FLOAT_EQ(r.rb.angularDrag, 9.0f);
  r.hub.Vertical = 0.5f;
  r.steps(1);
  EXPECT_EQ(r.rear.suspensionSpring.spring, authoredRear);
  EXPECT_EQ(r.rear.suspensionSpring.damper, 4500.0f) << "only the spring constant changes";
}

TEST(BikeStep, ReverseIsAHeldStateAtWalkingSpeed) {
  struct Case {
    float kmh;
    bool reverse;
  };
  for (const Case c : {Case{10.0f, true}, Case{10.1f, false}, Case{0.0f, true}}) {
    BikeRig r;
    r.seconds(0.5);
    r.hub.reverse = true;
    r.hub.Vertical = 1.0f;
    holdSpeed(r, c.kmh);
    r.steps(1);
    EXPECT_EQ(r.bike.isReverseOn, c.reverse) << c.kmh << " km/h";
    EXPECT_TRUE(r.hub.reverse) << "the request is the rider's to release";
  }
  // From a standstill: −0.5 × leg power, in every step while held.
  BikeRig r;
  r.seconds(0.5);
  r.hub.reverse = true;
  r.hub.Vertical = 1.0f;
  r.steps(1);
  ASSERT_TRUE(r.bike.isReverseOn);
  r.rb.setVelocity(glm::vec3(0.0f));
  r.steps(1);
  EXPECT_FLOAT_EQ(r.rear.motorTorque, -0.5f * r.bike.LegsPower);
  for (int i = 0; i < 100; ++i) {
    r.steps(1);
    ASSERT_TRUE(r.bike.isReverseOn) << "reverse dropped out at step " << i;
  }
  EXPECT_LT(r.forwardSpeed(), -0.2f) << "it rolls backwards";
  EXPECT_LT(r.bike.bikeSpeed, 3.0f) << "slowly";
  r.hub.reverse = false;
  r.steps(1);
  EXPECT_FALSE(r.bike.isReverseOn);
}

TEST(BikeStep, ReverseResistsTheMotionItFinds) {
  BikeRig r;
  r.seconds(0.5);
  ASSERT_TRUE(r.rideUpTo(8.0f, 0.8993f));
  r.hub.reverse = true;
  r.hub.Vertical = 1.0f;
  r.steps(2);
  ASSERT_TRUE(r.bike.isReverseOn);
  EXPECT_LT(r.rear.motorTorque, -0.5f * r.bike.LegsPower)
      << "rolling forward, the resistance adds to the backward pull";
  ASSERT_TRUE(r.stepUntil([&] { return r.forwardSpeed() < 0.0f; }, 5.0)) << "it stops and rolls back";
  r.seconds(2.0);
  EXPECT_GT(r.rear.motorTorque, -0.5f * r.bike.LegsPower) << "rolling back, the resistance holds it back";
}

TEST(BikeStep, FrontBrakeMarkerLimits) {
  BikeRig r;
  r.seconds(0.5);
  r.hub.Vertical = -1.0f;
  // As far forward as mass / 500 + 0.2 allows, but a quarter wheelbase
  // inside the front axle (for the 250 kg bicycle the axle decides).
  const float frontAxle = r.front.transform()->localPosition().z;
  const float zLimit = std::min(r.rb.mass / 500.0f + 0.2f, frontAxle - 0.25f * r.bike.baseDistance);
  ASSERT_LT(zLimit, frontAxle);
  float previousZ = r.bike.CoM->localPosition().z;
  bool reachedY = false, reachedZ = false;
  for (int i = 0; i < 400; ++i) {
    holdUpright(r, 20.0f);
    r.steps(1);
    glm::vec3 m = r.bike.CoM->localPosition();
    ASSERT_LE(m.y, -0.2f) << "step " << i;
    ASSERT_LE(m.z, zLimit + 1e-6f) << "step " << i;
    if (m.z < zLimit) {
      ASSERT_NEAR(m.z - previousZ, 0.0025f, 1e-5f);
    }
    previousZ = m.z;
    reachedY = reachedY || m.y == -0.2f;
    reachedZ = reachedZ || m.z == zLimit;
  }
  EXPECT_TRUE(reachedY);
  EXPECT_TRUE(reachedZ);
  EXPECT_TRUE(r.bike.forgeBlocked);
}

TEST(BikeStep, FrontSpringKeepsItsValueAtFirstAndRecoversWithoutOvershoot) {
  BikeRig r;
  r.steps(1);
  EXPECT_FALSE(r.bike.forgeBlocked);
  EXPECT_EQ(r.front.suspensionSpring.spring, 35000.0f) << "the fork is not soft in the first step";
  // An authored spring that is not a multiple of 500.
  r.front.suspensionSpring.spring = 35250.0f;
  r.bike.normalFrontSuspSpring = 35250;
  r.hub.Vertical = -1.0f;
  r.steps(3);
  r.hub.Vertical = 0.0f;
  r.steps(1);
  EXPECT_EQ(r.front.suspensionSpring.spring, 500.0f) << "released: the fork drops, then stiffens";
  r.steps(1);
  EXPECT_EQ(r.front.suspensionSpring.spring, 1000.0f);
  for (int i = 0; i < 100; ++i) {
    r.steps(1);
    ASSERT_LE(r.front.suspensionSpring.spring, 35250.0f);
  }
  EXPECT_EQ(r.front.suspensionSpring.spring, 35250.0f);
}

TEST(BikeStep, FrontBrakeWithTheFrontWheelInTheAirDoesNothing) {
  BikeRig r;
  r.seconds(0.5);
  r.rb.setPosition(r.position() + glm::vec3(0.0f, 3.0f, 0.0f));
  r.rb.setVelocity(glm::vec3(0.0f));
  r.hub.Vertical = -1.0f;
  r.steps(2);
  ASSERT_TRUE(r.bike.isFrontWheelInAir);
  EXPECT_EQ(r.front.brakeTorque, 0.0f);
  EXPECT_EQ(r.rear.motorTorque, 0.0f);
  EXPECT_FALSE(r.bike.forgeBlocked);
}

TEST(BikeStep, RearBrakeSlideAccumulatesAndRecovers) {
  BikeRig r;
  r.seconds(0.5);
  r.hub.rearBrakeOn = true;
  float expected = 0.0f;
  for (int i = 0; i < 60; ++i) {
    holdSpeed(r, 30.0f);
    r.steps(1);
    ASSERT_FLOAT_EQ(r.bike.bikeSpeed, 30.0f);
    expected = std::min(expected + 0.022f, 0.8f);
    ASSERT_NEAR(r.bike.stiffPowerGain, expected, 1e-5f) << "step " << i;
    ASSERT_NEAR(r.rear.sidewaysFriction.stiffness, 0.9f - expected, 1e-5f);
  }
  EXPECT_NEAR(r.rear.sidewaysFriction.stiffness, 0.1f, 1e-5f);
  EXPECT_FLOAT_EQ(r.rear.brakeTorque, 0.5f * r.bike.frontBrakePower);
  r.hub.rearBrakeOn = false;
  for (int i = 1; i <= 20; ++i) {
    r.steps(1);
    expected = std::max(expected - 0.05f, 0.0f);
    ASSERT_NEAR(r.bike.stiffPowerGain, expected, 1e-5f) << "release step " << i;
    ASSERT_NEAR(r.rear.sidewaysFriction.stiffness, 1.0f - expected, 1e-5f);
    ASSERT_NEAR(r.front.sidewaysFriction.stiffness, 1.0f - expected, 1e-5f);
  }
  EXPECT_EQ(r.bike.stiffPowerGain, 0.0f);
  EXPECT_EQ(r.rear.brakeTorque, 0.0f);
}

TEST(BikeStep, TyresShowDriveAndBrake) {
  BikeRig r;
  auto colour = [](GameObject& wheel) { return wheel.getComponent<MeshRenderer>()->material()->color; };
  r.seconds(0.5);
  EXPECT_EQ(colour(*r.bike.meshRearWheel), bicycle_code::kTintIdle);
  r.hub.Vertical = 0.5f;
  r.steps(1);
  EXPECT_EQ(colour(*r.bike.meshRearWheel), bicycle_code::kTintDriven);
  EXPECT_EQ(colour(*r.bike.meshFrontWheel), bicycle_code::kTintIdle);
  r.hub.Vertical = -1.0f;
  r.steps(1);
  EXPECT_EQ(colour(*r.bike.meshFrontWheel), bicycle_code::kTintBraked);
  EXPECT_EQ(colour(*r.bike.meshRearWheel), bicycle_code::kTintIdle);
}

}  // namespace
}  // namespace fw::test
