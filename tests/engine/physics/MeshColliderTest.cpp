// A static mesh ground with faces hundreds of metres across holds a small
// box wherever it lands and however it lands (on a face or on an edge), and
// ray casts still find its surface where the scene put it.
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// A 400 m × 1 m × 400 m slab as 12 triangles, its top at y = 0.
void makeMeshGround(World& w) {
  GameObject* g = test::makeObject(w, "Ground", {0, -0.5f, 0});
  const float h = 200.0f;
  std::vector<glm::vec3> v = {{-h, -0.5f, -h}, {-h, -0.5f, h}, {-h, 0.5f, -h}, {-h, 0.5f, h},
                              {h, -0.5f, -h},  {h, -0.5f, h},  {h, 0.5f, -h},  {h, 0.5f, h}};
  g->addComponent<MeshCollider>()->setMesh(
      v, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
}

TEST(MeshColliderTest, AHugeGroundFaceHoldsASmallBoxOnItsEdge) {
  struct Case {
    float z;        // m along the ground
    float rollDeg;  // 0: lands on its face; 80: on its long edge, then tips onto its side
    float restY;    // m, the box's centre at rest
  };
  for (const Case& c :
       {Case{1.5f, 0.0f, 0.4f}, Case{1.5f, 80.0f, 0.15f}, Case{30.0f, 80.0f, 0.15f}, Case{-47.0f, 80.0f, 0.15f}}) {
    SCOPED_TRACE(testing::Message() << "z " << c.z << " roll " << c.rollDeg);
    test::TestWorld t(test::kStep);
    makeMeshGround(t.world());
    Rigidbody* rb = test::makeBodyBox(t.world(), "Box", {0, 1.0f, c.z}, {0.3f, 0.8f, 1.2f}, 250);
    rb->setRotation(glm::angleAxis(glm::radians(c.rollDeg), glm::vec3(0, 0, 1)));
    t.runSeconds(2.0);
    EXPECT_NEAR(rb->position().y, c.restY, 0.02f);
  }
  test::TestWorld t(test::kStep);
  makeMeshGround(t.world());
  t.frame();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({3.3f, 2.0f, -71.7f}, {0, -1, 0}, hit, 5.0f));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace fw
