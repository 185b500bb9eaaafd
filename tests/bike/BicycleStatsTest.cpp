// The shop's stat bars come from the bicycles' own physics settings.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "bike/BicycleStats.h"
#include "bike/bicycle_code.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// A bicycle root built in code: body, bicycle_code and two wheels.
struct HandBuiltBicycle {
  std::unique_ptr<GameObject> root = std::make_unique<GameObject>("Bike");
  Rigidbody* body = root->addComponent<Rigidbody>();
  bicycle_code* code = root->addComponent<bicycle_code>();
  WheelCollider* front = addWheel("coll_front_wheel");
  WheelCollider* rear = addWheel("coll_rear_wheel");

  WheelCollider* addWheel(const char* name) {
    auto* child = new GameObject(name);
    child->transform()->setParent(root->transform(), false);
    return child->addComponent<WheelCollider>();
  }
};

TEST(BicycleStatsTest, BarsFollowMassTravelSpringSteeringAndTyres) {
  HandBuiltBicycle b;
  b.body->mass = 230.0f;  // + 2 × 10 kg of wheels = 250 kg, half way from 150 to 350
  for (WheelCollider* w : {b.front, b.rear}) {
    w->mass = 10.0f;
    w->suspensionDistance = 0.125f;            // half the full travel
    w->suspensionSpring.spring = 20000.0f;     // as soft as it counts
    w->sidewaysFriction.extremumValue = 1.0f;  // peak 1.0 at stiffness 1: half way from 0.5 to 1.5
    w->forwardFriction.extremumValue = 1.0f;
  }
  b.code->wheelbarRestrictCurve = AnimationCurve::linear(0.0f, 15.0f, 100.0f, 15.0f);  // 15° at every speed
  BicycleStats s = BicycleStats::fromTemplate(*b.root);
  EXPECT_NEAR(s.weight, 0.5f, 1e-5f);
  EXPECT_NEAR(s.suspension, 0.5f, 1e-5f);
  EXPECT_NEAR(s.handling, 0.5f, 1e-5f);
  EXPECT_NEAR(s.grip, 0.5f, 1e-5f);

  // Hard springs halve what the travel gives; no travel is no suspension.
  for (WheelCollider* w : {b.front, b.rear}) w->suspensionSpring.spring = 80000.0f;
  EXPECT_NEAR(BicycleStats::fromTemplate(*b.root).suspension, 0.25f, 1e-5f);
  for (WheelCollider* w : {b.front, b.rear}) w->suspensionDistance = 0.0f;
  EXPECT_EQ(BicycleStats::fromTemplate(*b.root).suspension, 0.0f);
  // Out-of-range and broken settings stay on the bar.
  b.body->mass = 5000.0f;
  for (WheelCollider* w : {b.front, b.rear}) w->sidewaysFriction.stiffness = 0.0f;
  b.code->wheelbarRestrictCurve = AnimationCurve::linear(0.0f, 90.0f, 100.0f, 90.0f);
  s = BicycleStats::fromTemplate(*b.root);
  EXPECT_EQ(s.weight, 1.0f);
  EXPECT_EQ(s.handling, 1.0f);
  EXPECT_EQ(s.grip, 0.0f);  // 0.3 × 1.0 forward alone is below the empty end
}

TEST(BicycleStatsTest, AMissingPartIsAConfigurationErrorAndItsBarsReadZero) {
  GameObject bare("Frame");
  bare.addComponent<Rigidbody>()->mass = 300.0f;
  LogCapture log;
  BicycleStats s = BicycleStats::fromTemplate(bare);
  EXPECT_TRUE(log.contains("bicycle \"Frame\" has no bicycle_code coll_front_wheel coll_rear_wheel", "CONFIG"));
  EXPECT_EQ(s.weight, 0.0f);
  EXPECT_EQ(s.suspension, 0.0f);
  EXPECT_EQ(s.handling, 0.0f);
  EXPECT_EQ(s.grip, 0.0f);
}

// The shop's four bicycles, read from their templates: each stands apart
// where its build says it should.
TEST(BicycleStatsTest, TheFourBicyclesDifferWhereTheirBuildsDo) {
  TestWorld t;
  TemplateLibrary& lib = t.world().scenes().templates();
  auto stats = [&](const char* name) {
    GameObject* root = lib.get(name);
    EXPECT_NE(root, nullptr) << name;
    return root ? BicycleStats::fromTemplate(*root) : BicycleStats{};
  };
  const BicycleStats mtb = stats("Bicycle_MTB");
  const BicycleStats full = stats("Bicycle_FullSuspension");
  const BicycleStats bmx = stats("Bicycle_BMX");
  const BicycleStats road = stats("Bicycle_Road");
  for (const BicycleStats& s : {mtb, full, bmx, road}) {
    for (float bar : {s.weight, s.suspension, s.handling, s.grip}) {
      EXPECT_GT(bar, 0.0f);
      EXPECT_LE(bar, 1.0f);
    }
  }
  EXPECT_LT(bmx.weight, mtb.weight);
  EXPECT_LT(road.weight, mtb.weight);
  EXPECT_GT(bmx.handling, mtb.handling);
  EXPECT_LT(road.handling, mtb.handling);
  EXPECT_GT(bmx.grip, mtb.grip);
  EXPECT_LT(road.grip, mtb.grip);
  EXPECT_LT(road.suspension, 0.1f);
  EXPECT_LT(road.suspension, bmx.suspension);
  EXPECT_LT(bmx.suspension, mtb.suspension);
  // The full-suspension bicycle's swing arm travels further and softer than the hard tail's.
  EXPECT_GT(full.suspension, mtb.suspension);
}

}  // namespace
}  // namespace fw::test
