// What the rider sees of the bicycle's moving parts: wheels that spin and
// sit on the ground, the fork following the front wheel, the handlebar
// turning with the steering, and the swing arm of the full-suspension
// bicycle (the hard-tail's rear wheel spins in place).
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Euler.h"
#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

float angleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

TEST(BikeVisuals, HardTailRearWheelSpinsInPlace) {
  BikeRig r("Bicycle_MTB");
  r.seconds(0.5);
  Transform& rearWheel = *r.bike.meshRearWheel->transform();
  const glm::vec3 place = rearWheel.localPosition();
  EXPECT_NEAR(place.y, -r.rear.suspensionDistance / 4.0f, 1e-6f) << "lowered by a quarter of its travel at start";
  r.hub.Vertical = 1.0f;
  glm::quat previous = rearWheel.localRotation();
  float turned = 0.0f;
  for (int i = 0; i < 100; ++i) {
    r.steps(1);
    ASSERT_EQ(rearWheel.localPosition(), place) << "step " << i;
    turned += angleBetween(previous, rearWheel.localRotation());
    previous = rearWheel.localRotation();
  }
  EXPECT_GT(turned, 360.0f) << "the wheel turns as it rolls";
}

TEST(BikeVisuals, FullSuspensionSwingArmFollowsTheRearWheel) {
  BikeRig r("Bicycle_FullSuspension");
  ASSERT_TRUE(r.bike.rearPend);
  r.hub.Vertical = 0.8993f;
  for (int i = 0; i < 150; ++i) {
    r.steps(1);
    float wheelY = r.bike.meshRearWheel->transform()->localPosition().y;
    float pitch = Euler::wrap180(r.bike.rearPendulumn->localEulerAngles().x);
    ASSERT_NEAR(pitch, wheelY * 100.0f - 8.0f, 0.05f) << "step " << i;
  }
  // The rear wheel sits on the ground.
  EXPECT_NEAR(r.bike.meshRearWheel->transform()->position().y, r.rear.radius, 0.02f);
}

TEST(BikeVisuals, ForkAndHandlebarFollowTheFrontWheel) {
  BikeRig r;
  r.seconds(1.0);
  Transform& wheel = *r.bike.meshFrontWheel->transform();
  EXPECT_NEAR(wheel.position().y, r.front.radius, 0.01f) << "the front wheel sits on the ground";
  EXPECT_NEAR(r.bike.suspensionFront_down->localPosition().y, wheel.localPosition().y - 0.15f, 1e-6f);
  r.hub.Horizontal = 0.5f;
  r.steps(1);
  const float steer = r.front.steerAngle;
  ASSERT_NEAR(steer, 10.0f, 0.01f);
  glm::quat expected = r.front.transform()->rotation() * Euler::angleAxis(steer, kVecUp);
  EXPECT_LT(angleBetween(r.bike.steeringWheel->rotation(), expected), 0.01f);
  // The wheel is placed before the steering of its step: it shows the angle one step later.
  r.steps(1);
  EXPECT_NEAR(Euler::wrap180(wheel.localEulerAngles().y), steer, 0.05f) << "the wheel shows the steer angle";
}

}  // namespace
}  // namespace fw::test
