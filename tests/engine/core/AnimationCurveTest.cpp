/*
 * Checks an eased animation curve and the conversion between Euler angles in degrees and
 * quaternions against values worked out by hand. The curve is sampled inside and outside its keys,
 * and the angles are sent to a quaternion and back.
 */
#include <gtest/gtest.h>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Euler.h"

namespace fw {
namespace {

TEST(AnimationCurveTest, FlatTangentCubicMatchesSmoothStepAndHoldsEnds) {
  // (0, 20) to (100, 1) with flat ends: 20 - 19 (3u^2 - 2u^3).
  AnimationCurve c = AnimationCurve::easeInOut(0, 20, 100, 1);
  struct Case {
    float x, y;
  };
  // At the middle u is 0.5, so the blend is 0.75 - 0.25 = 0.5 and the value 20 - 9.5 = 10.5.
  // Inputs of -5 and 250 hold the end values.
  for (Case k : {Case{-5, 20}, Case{0, 20}, Case{50, 10.5f}, Case{100, 1}, Case{250, 1}}) {
    EXPECT_NEAR(c.evaluate(k.x), k.y, 1e-4) << k.x;
  }
  float u = 0.3f;
  EXPECT_NEAR(c.evaluate(30), 20 - 19 * (3 * u * u - 2 * u * u * u), 1e-4);
  EXPECT_EQ(AnimationCurve().evaluate(3), 0.0f);
}

TEST(EulerTest, RoundTripsAndFoldsIntoZeroTo360) {
  struct Case {
    glm::vec3 in;
  };
  for (Case k : {Case{{10, 20, 30}}, Case{{-10, 0, 0}}, Case{{0, 270, 0}}, Case{{45, 135, 315}}}) {
    glm::vec3 back = Euler::fromQuat(Euler::toQuat(k.in));
    glm::quat q1 = Euler::toQuat(k.in), q2 = Euler::toQuat(back);
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared, not the angles.
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-5);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(back[i] >= 0 && back[i] < 360);
  }
  EXPECT_NEAR(Euler::fromQuat(Euler::toQuat({-10, 0, 0})).x, 350, 1e-3);
  // Yaw 90 turns forward (+z) to the right (+x).
  glm::vec3 f = Euler::toQuat({0, 90, 0}) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(f.x, 1, 1e-5);
  // Positive pitch tips the nose down.
  glm::vec3 p = Euler::toQuat({30, 0, 0}) * glm::vec3(0, 0, 1);
  EXPECT_LT(p.y, 0);
}

}  // namespace
}  // namespace fw
