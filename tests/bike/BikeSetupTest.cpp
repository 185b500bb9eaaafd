// How a bicycle finds its partners and what its ground rays may hit: parts
// from its own hierarchy (a second bicycle never binds them), the ragdoll,
// triggers and its own colliders left out; course drag that holds; bad
// scene values logged, not crashed on.
#include <cmath>

#include <gtest/gtest.h>

#include "bike/pedalControls.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelHit.h"
#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

TEST(BikeSetup, EachBicycleBindsItsOwnParts) {
  BikeRig r("Bicycle_MTB", R"(, {"name": "Second", "template": "Bicycle_FullSuspension", "position": [6, 0.42, 0]})");
  bicycle_code* second = nullptr;
  for (bicycle_code* b : r.t.world().findObjectsOfType<bicycle_code>()) {
    if (b != &r.bike) second = b;
  }
  ASSERT_NE(second, nullptr);
  for (bicycle_code* b : {&r.bike, second}) {
    ASSERT_TRUE(b->linkToStunt) << b->describePath();
    EXPECT_TRUE(b->linkToStunt->transform()->isChildOf(b->transform())) << b->describePath();
    EXPECT_EQ(b->outsideControls.get(), &r.hub) << "the hub is the scene's";
  }
  EXPECT_FALSE(r.bike.rearPend);
  EXPECT_TRUE(second->rearPend);
  // A stunt on the first bicycle's pedals does not spare the second.
  r.bike.linkToStunt->stuntIsOn = true;
  for (bicycle_code* b : {&r.bike, second}) {
    Rigidbody* rb = b->getComponent<Rigidbody>();
    rb->setRotation(glm::angleAxis(glm::radians(100.0f), glm::vec3(0, 0, 1)));
  }
  r.steps(1);
  EXPECT_FALSE(r.bike.crashed);
  EXPECT_TRUE(second->crashed);
}

// Ride height and what the front wheel stands on, after settling.
struct Stance {
  float height;
  bool frontInAir;
  std::string frontGround;
  std::string rearGround;
};

Stance settle(BikeRig& r) {
  r.seconds(1.5);
  WheelHit f, b;
  Stance s{r.position().y, r.bike.isFrontWheelInAir, "", ""};
  if (r.front.getGroundHit(f) && f.collider) s.frontGround = f.collider->gameObject()->name();
  if (r.rear.getGroundHit(b) && b.collider) s.rearGround = b.collider->gameObject()->name();
  return s;
}

TEST(BikeSetup, WheelRaysSkipTheRagdollTriggersAndTheBicycleItself) {
  BikeRig plain;
  Stance expected = settle(plain);
  ASSERT_EQ(expected.frontGround, "Ground");

  // A ragdoll bone under the front wheel, a trigger zone under the rear one.
  BikeRig r("Bicycle_MTB", R"(,
    {"name": "Bone", "layer": "Ragdoll", "position": [0, 0.1, 0.6],
     "components": [{"type": "BoxCollider", "size": [0.4, 0.2, 0.4]}]},
    {"name": "Zone", "position": [0, 0.1, -0.6],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.4, 0.2, 0.4]}]})");
  // And a part of the bicycle itself right under the front hub.
  GameObject* fender = r.t.world().createObject("Fender");
  fender->transform()->setParent(r.bike.transform(), false);
  fender->transform()->setLocalPosition({0.0f, -0.12f, 0.6f});
  fender->addComponent<BoxCollider>()->size = {0.1f, 0.05f, 0.1f};

  Stance got = settle(r);
  EXPECT_EQ(got.frontGround, "Ground");
  EXPECT_EQ(got.rearGround, "Ground");
  EXPECT_FALSE(got.frontInAir);
  EXPECT_NEAR(got.height, expected.height, 0.005f);
  // The visual front wheel sits on the ground, not on the bone.
  EXPECT_NEAR(r.bike.meshFrontWheel->transform()->position().y, r.front.radius, 0.01f);
}

TEST(BikeSetup, CourseDragHoldsUntilReleased) {
  BikeRig r;
  r.seconds(0.5);
  r.bike.setDragOverride(2.5f, 9.0f);
  for (float V : {0.5f, 1.0f, -1.0f, 0.0f}) {
    r.hub.Vertical = V;
    r.steps(10);
    EXPECT_FLOAT_EQ(r.rb.drag, 2.5f) << "V " << V;
    EXPECT_FLOAT_EQ(r.rb.angularDrag, 9.0f) << "V " << V;
  }
  r.bike.clearDragOverride();
  ASSERT_TRUE(r.rideUpTo(10.0f, 0.8993f));
  const float v = glm::length(r.rb.velocity());
  r.steps(1);
  EXPECT_FLOAT_EQ(r.rb.drag, v / 210.0f * r.bike.airRes);
  EXPECT_FLOAT_EQ(r.rb.angularDrag, 7.0f + v / 20.0f);
  // Bad values are refused and logged.
  r.bike.setDragOverride(-1.0f, 2.0f);
  EXPECT_FALSE(r.bike.hasDragOverride());
  EXPECT_TRUE(r.t.log.contains("drag override", "CONFIG"));
}

TEST(BikeSetup, BadSceneValuesAreLoggedAndClamped) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "gameScenario", "components": [{"type": "controlHub"}]},
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
    {"name": "Bicycle", "template": "Bicycle_MTB", "position": [0, 0.42, 0],
     "components": [{"type": "bicycle_code", "crashAngle01": 400, "crashAngle03": 310, "LegsPower": -3}]}]})"));
  t.frame();  // the bicycle starts
  EXPECT_TRUE(t.log.contains("crashAngle01 400 outside 0..360", "CONFIG"));
  EXPECT_TRUE(t.log.contains("pitch crash window 310..300 is empty", "CONFIG"));
  EXPECT_TRUE(t.log.contains("LegsPower -3", "CONFIG"));
  auto* bike = t.world().findObjectOfType<bicycle_code>();
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(bike->crashAngle01, 360.0f);
  EXPECT_EQ(bike->LegsPower, 0.0f);
  t.runSeconds(0.5);
  EXPECT_EQ(t.world().faultCount(), 0u);
}

TEST(BikeSetup, ABicycleWithoutItsPartsSaysSoAndDoesNothing) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Bicycle", "position": [0, 2, 0],
     "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "bicycle_code"}]}]})"));
  t.frame();  // the bicycle starts
  EXPECT_TRUE(t.log.contains("lacks coll_frontWheel", "CONFIG"));
  EXPECT_TRUE(t.log.contains("controlHub", "CONFIG"));
  EXPECT_TRUE(t.log.contains("pedalControls", "CONFIG"));
  t.runSeconds(0.5);
  EXPECT_EQ(t.world().faultCount(), 0u);
  EXPECT_EQ(t.log.count("lacks", "CONFIG"), 1) << "said once";
}

}  // namespace
}  // namespace fw::test
