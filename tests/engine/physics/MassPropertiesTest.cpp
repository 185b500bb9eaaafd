// Mass, inertia and centre of mass from a body's solid colliders and its own
// settings, worked out without a world: volume shares, each shape's own
// inertia turned into the body axes, the parallel-axis term, and explicit
// settings winning over what the shapes give.
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/physics/MassProperties.h"

namespace fw {
namespace {

constexpr float kTol = 1e-5f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Per kg, a solid box of full size s: (s.y² + s.z², s.x² + s.z², s.x² + s.y²) / 12.
glm::vec3 boxPerKg(const glm::vec3& s) {
  return glm::vec3(s.y * s.y + s.z * s.z, s.x * s.x + s.z * s.z, s.x * s.x + s.y * s.y) / 12.0f;
}

TEST(MassPropertiesTest, OneBoxGivesItsOwnCentreAndInertiaTimesTheBodyMass) {
  btBoxShape box(btVector3(1.0f, 0.5f, 2.0f));  // 2 × 1 × 4 m
  const glm::vec3 at(0.3f, -0.2f, 0.1f);
  MassProperties mp = MassProperties::compute({{&box, 8.0f, at, glm::quat(1, 0, 0, 0)}}, MassSettings{3.0f, {}, {}});
  EXPECT_FLOAT_EQ(mp.mass, 3.0f);
  expectNear(mp.centerOfMass, at);
  expectNear(mp.shapeCenterOfMass, at);
  expectNear(mp.shapeInertiaPerKg, boxPerKg({2, 1, 4}));
  expectNear(mp.inertia, boxPerKg({2, 1, 4}) * 3.0f);
}

TEST(MassPropertiesTest, CollidersShareTheMassByVolumeOrEquallyWhenNoneHasAVolume) {
  struct Case {
    const char* name;
    float volumeA, volumeB;
    float expectedX;  // centre of mass, m; part A at x = 0, part B at x = 4
  };
  btSphereShape ball(0.5f);
  for (Case c : {Case{"equal volumes", 1.0f, 1.0f, 2.0f}, Case{"three to one", 3.0f, 1.0f, 1.0f},
                 Case{"no volumes", 0.0f, 0.0f, 2.0f}, Case{"one without volume", 2.0f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.name);
    std::vector<MassPart> parts = {{&ball, c.volumeA, {0, 0, 0}, glm::quat(1, 0, 0, 0)},
                                   {&ball, c.volumeB, {4, 0, 0}, glm::quat(1, 0, 0, 0)}};
    MassProperties mp = MassProperties::compute(parts, MassSettings{});
    expectNear(mp.centerOfMass, {c.expectedX, 0, 0});
  }
}

TEST(MassPropertiesTest, InertiaAddsEachShapeTurnedIntoBodyAxesAndItsOffsetFromTheCentre) {
  const float r = 0.5f;
  const float ownBall = 0.4f * r * r;  // per kg, a solid ball
  btSphereShape ball(r);
  // Two equal balls 2 m apart on x: the offsets (1 m each, half the mass
  // each) add 1 kg·m²/kg about y and z, nothing about x.
  MassProperties pair = MassProperties::compute(
      {{&ball, 1.0f, {-1, 0, 0}, glm::quat(1, 0, 0, 0)}, {&ball, 1.0f, {1, 0, 0}, glm::quat(1, 0, 0, 0)}},
      MassSettings{2.0f, {}, {}});
  expectNear(pair.centerOfMass, {0, 0, 0});
  expectNear(pair.shapeInertiaPerKg, {ownBall, ownBall + 1.0f, ownBall + 1.0f});
  expectNear(pair.inertia, glm::vec3(ownBall, ownBall + 1.0f, ownBall + 1.0f) * 2.0f);

  // A 2 × 1 × 4 box turned a quarter about z lies 1 × 2 × 4 in the body.
  btBoxShape box(btVector3(1.0f, 0.5f, 2.0f));
  glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  MassProperties turned = MassProperties::compute({{&box, 8.0f, {0, 0, 0}, quarter}}, MassSettings{});
  expectNear(turned.shapeInertiaPerKg, boxPerKg({1, 2, 4}), 1e-4f);

  // A shape with no inertia of its own still turns: the moments keep a floor.
  btSphereShape point(0.0f);
  MassProperties tiny = MassProperties::compute({{&point, 0.0f, {0, 0, 0}, glm::quat(1, 0, 0, 0)}}, MassSettings{});
  for (int i = 0; i < 3; ++i) EXPECT_GT(tiny.shapeInertiaPerKg[i], 0.0f);
}

TEST(MassPropertiesTest, SetValuesWinAndClearedOnesFallBackToTheShapes) {
  btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
  std::vector<MassPart> parts = {{&box, 1.0f, {0, 1, 0}, glm::quat(1, 0, 0, 0)}};
  MassSettings set{5.0f, {{0, -0.4f, 0}, true}, {{2, 3, 4}, true}};
  MassProperties mp = MassProperties::compute(parts, set);
  expectNear(mp.centerOfMass, {0, -0.4f, 0});
  expectNear(mp.inertia, {2, 3, 4});
  expectNear(mp.shapeCenterOfMass, {0, 1, 0});  // kept for when the settings are cleared
  expectNear(mp.shapeInertiaPerKg, boxPerKg({1, 1, 1}));

  MassProperties cleared =
      MassProperties::resolve(mp.shapeCenterOfMass, mp.shapeInertiaPerKg, MassSettings{5.0f, {}, {}});
  expectNear(cleared.centerOfMass, {0, 1, 0});
  expectNear(cleared.inertia, boxPerKg({1, 1, 1}) * 5.0f);
}

TEST(MassPropertiesTest, ABodyWithoutSolidCollidersWeighsLikeAOneMetreBallAtItsOrigin) {
  MassProperties mp = MassProperties::compute({}, MassSettings{4.0f, {}, {}});
  expectNear(mp.centerOfMass, {0, 0, 0});
  expectNear(mp.shapeInertiaPerKg, glm::vec3(0.1f));
  expectNear(mp.inertia, glm::vec3(0.4f));
}

}  // namespace
}  // namespace fw
