// Layers and queries: the collision matrix, ray masks, triggers in queries,
// ignoring a body, all hits in order, sphere overlaps, and bad directions.
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using test::kStep;

// Ghost starts with its base at 1.5 over a ground top of 0.5 and falls straight through; Solid
// stays on its default layer and rests with its centre at 0.5 + 0.5 = 1. Reading the pair back as
// (9, 8) shows that the order of the layers doesn't matter.
TEST(QueryTest, IgnoredLayerPairsPassThroughEachOther) {
  test::TestWorld t(kStep);
  World& w = t.world();
  GameObject* ground = test::makeStaticBox(w, "Ground", {0, 0, 0}, {20, 1, 20});
  ground->setLayer(9);
  Rigidbody* ghost = test::makeBodyBox(w, "Ghost", {-3, 2, 0}, {1, 1, 1});
  ghost->gameObject()->setLayer(8);
  Rigidbody* solid = test::makeBodyBox(w, "Solid", {3, 2, 0}, {1, 1, 1});
  Physics::ignoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
  t.runSeconds(1.5);
  EXPECT_LT(ghost->position().y, -1.0f);
  EXPECT_NEAR(solid->position().y, 1.0f, 0.02f);

  // Turning the pair back on applies to objects already overlapping too.
  Physics::ignoreLayerCollision(8, 9, false);
  // The fall has left about 9.81 · 1.5 ≈ 14.7 m/s on the ghost; cleared so that the second drop
  // starts from rest like the first.
  ghost->setVelocity({0, 0, 0});
  ghost->transform()->setPosition({-3, 2, 0});
  t.runSeconds(1.5);
  EXPECT_NEAR(ghost->position().y, 1.0f, 0.02f);

  // Layer 40 is out of range: the call logs and returns instead of throwing.
  Physics::ignoreLayerCollision(3, 40);
  EXPECT_TRUE(t.log.contains("must be 0..31", "CONFIG"));
}

TEST(QueryTest, RaycastHonoursLayerMasksAndTriggers) {
  test::TestWorld t(kStep);
  World& w = t.world();
  test::makeStaticBox(w, "Floor", {0, 0, 0}, {10, 1, 10});
  GameObject* shelf = test::makeStaticBox(w, "Shelf", {0, 2, 0}, {2, 1, 2});
  shelf->setLayer(3);
  GameObject* mist = test::makeStaticBox(w, "Mist", {0, 5, 0}, {2, 1, 2});
  mist->getComponent<BoxCollider>()->isTrigger = true;

  struct Case {
    std::uint32_t mask;
    bool triggers;
    const char* expected;
    float distance;
  };
  // Seen from y 10 the box tops are Mist 5.5, Shelf 2.5 and Floor 0.5, hence 4.5, 7.5 and 9.5.
  // Mist is a trigger and is passed over unless asked for; clearing bit 3 removes Shelf; nothing
  // is on layer 5.
  for (Case c : {Case{Physics::kDefaultRaycastLayers, false, "Shelf", 7.5f}, Case{~(1u << 3), false, "Floor", 9.5f},
                 Case{Physics::kAllLayers, true, "Mist", 4.5f}, Case{1u << 5, false, nullptr, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "mask " << std::hex << c.mask);
    RaycastHit hit;
    // The direction has length 2, yet distances stay in world units: Shelf is expected at 7.5, not
    // 3.75.
    bool found = Physics::raycast({0, 10, 0}, {0, -2, 0}, hit, 100.0f, c.mask, c.triggers);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(hit.rigidbody);
  }
  // "Ignore Raycast" (layer 2) is outside the default mask; too short a ray finds nothing.
  shelf->setLayer(2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Floor");
  EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 9.0f));
}

// The fender is a child of the bike with no body of its own, so it counts as part of the bike's
// body. No frame is stepped: the queries see the objects as just placed.
TEST(QueryTest, RaycastCanSkipABodyOrChosenColliders) {
  test::TestWorld t(kStep);
  World& w = t.world();
  test::makeStaticBox(w, "Floor", {0, 0, 0}, {10, 1, 10});
  Rigidbody* bike = test::makeBodyBox(w, "Bike", {0, 3, 0}, {1, 1, 1});
  bike->isKinematic = true;
  GameObject* fender = test::makeObject(w, "Fender", {0, -1, 0}, bike->gameObject());
  fender->addComponent<BoxCollider>();

  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Bike");
  EXPECT_EQ(hit.rigidbody.get(), bike);

  // Skips by body, so the bike's box and the fender both drop out.
  RaycastQuery skipBike;
  skipBike.ignoreBody = bike;
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f, skipBike));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Floor");

  // Skips by collider, so the fender behind the box is hit although it shares the body.
  RaycastQuery skipTop;
  skipTop.ignore = [](const Collider& c) { return c.gameObject()->name() == "Bike"; };
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f, skipTop));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Fender");
  EXPECT_EQ(hit.rigidbody.get(), bike);

  std::vector<RaycastHit> all = Physics::raycastAll({0, 10, 0}, {0, -1, 0}, 100.0f);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->gameObject()->name(), "Bike");
  EXPECT_EQ(all[1].collider->gameObject()->name(), "Fender");
  EXPECT_EQ(all[2].collider->gameObject()->name(), "Floor");
  EXPECT_LT(all[0].distance, all[1].distance);
}

// Near and Zone have centres 1 m away but faces at 0.5, within the radius of 0.75, so touching is
// enough. Far begins at 9.5.
TEST(QueryTest, OverlapSphereListsTouchingColliders) {
  test::TestWorld t(kStep);
  World& w = t.world();
  test::makeStaticBox(w, "Near", {1, 0, 0}, {1, 1, 1});
  test::makeStaticBox(w, "Far", {10, 0, 0}, {1, 1, 1});
  GameObject* zone = test::makeStaticBox(w, "Zone", {-1, 0, 0}, {1, 1, 1});
  zone->getComponent<BoxCollider>()->isTrigger = true;
  std::vector<Ref<Collider>> found = Physics::overlapSphere({0, 0, 0}, 0.75f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject()->name(), "Near");
  EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 0.75f, Physics::kAllLayers, true).size(), 2u);
}

TEST(QueryTest, MeshCollidersAreHitAndBadMeshesAreRefused) {
  test::TestWorld t(kStep);
  World& w = t.world();
  GameObject* ramp = test::makeObject(w, "Ramp", {0, 0, 0});
  // A quad rising from y 0 at z -5 to y 2 at z 5, as two triangles wound to face up. The ray at
  // the origin meets their shared diagonal.
  ramp->addComponent<MeshCollider>()->setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 2, 5}, {-5, 2, 5}}, {0, 2, 1, 0, 3, 2});
  GameObject* broken = test::makeObject(w, "Broken", {20, 0, 0});
  broken->addComponent<MeshCollider>()->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);  // halfway up the slope
  // The point lies inside the triangle of the three given vertices, so a miss shows that index 7
  // (valid: 0..2) refuses the whole mesh.
  EXPECT_FALSE(Physics::raycast({20.2f, 10, 0.2f}, {0, -1, 0}, 100.0f));
  EXPECT_TRUE(t.log.contains("mesh index 7", "PHYSICS"));
}

// Neither vector can be normalised; both calls must throw rather than report a miss.
TEST(QueryTest, ZeroDirectionIsAConfigurationError) {
  test::TestWorld t(kStep);
  RaycastHit hit;
  EXPECT_THROW(Physics::raycast({0, 0, 0}, {0, 0, 0}, hit), ConfigurationError);
  EXPECT_THROW(Physics::raycastAll({0, 0, 0}, {0, NAN, 0}), ConfigurationError);
}

}  // namespace
}  // namespace fw
