// World poses and change stamps of transform trees: what physics and the
// renderer read after parents move, in any order of moves and reads.
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

void expectNear(const glm::vec3& got, const glm::vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

struct Chain {
  TestWorld t;
  Transform* root;
  Transform* mid;
  Transform* leaf;
  Chain() {
    root = t.world().createObject("Root")->transform();
    mid = t.world().createObject("Mid")->transform();
    leaf = t.world().createObject("Leaf")->transform();
    mid->setParent(root, false);
    leaf->setParent(mid, false);
    mid->setLocalPosition({0, 1, 0});
    leaf->setLocalPosition({0, 0, 1});
  }
};

TEST(TransformTest, WorldPosesFollowEveryMoveWhateverWasReadBetween) {
  Chain c;
  expectNear(c.leaf->position(), {0, 1, 1});
  // Moves above a transform that was read, then several moves before a read.
  c.root->setLocalPosition({10, 0, 0});
  expectNear(c.leaf->position(), {10, 1, 1});
  c.mid->setLocalPosition({0, 2, 0});
  c.root->setLocalPosition({20, 0, 0});
  c.root->setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  expectNear(c.leaf->position(), {21, 2, 0});
  // Only the middle read, then the root moved: the leaf still follows.
  expectNear(c.mid->position(), {20, 2, 0});
  c.root->setLocalPosition({0, 0, 0});
  expectNear(c.leaf->position(), {1, 2, 0});
  expectNear(c.leaf->inverseTransformPoint({1, 2, 0}), {0, 0, 0});
}

TEST(TransformTest, ChangeStampsMarkMovesOfTheTransformAndItsParentsOnly) {
  Chain c;
  Transform* sibling = c.t.world().createObject("Sibling")->transform();
  sibling->setParent(c.mid, false);
  const auto leaf0 = c.leaf->changeStamp();
  sibling->setLocalPosition({3, 0, 0});
  EXPECT_EQ(c.leaf->changeStamp(), leaf0) << "a sibling moved";
  c.root->setLocalPosition({1, 0, 0});
  const auto leaf1 = c.leaf->changeStamp();
  EXPECT_NE(leaf1, leaf0) << "the root moved";
  const auto root1 = c.root->changeStamp();
  c.leaf->setLocalPosition({0, 0, 2});
  EXPECT_NE(c.leaf->changeStamp(), leaf1);
  EXPECT_EQ(c.root->changeStamp(), root1) << "a child's move leaves its parents' stamps";
  // Reparenting changes the world pose's chain: a new stamp, even with no local change.
  const auto leaf2 = c.leaf->changeStamp();
  c.leaf->setParent(sibling, false);
  EXPECT_NE(c.leaf->changeStamp(), leaf2);
}

TEST(TransformTest, AReparentedTransformFollowsItsNewParent) {
  TestWorld t;
  Transform* a = t.world().createObject("A")->transform();
  Transform* b = t.world().createObject("B")->transform();
  Transform* child = t.world().createObject("Child")->transform();
  a->setLocalPosition({5, 0, 0});
  b->setLocalPosition({5, 0, 0});
  child->setParent(a, false);
  expectNear(child->position(), {5, 0, 0});
  // The same world pose under B needs the same local values: nothing to set.
  b->setLocalPosition({5, 0, 0});
  child->setParent(b, true);
  expectNear(child->localPosition(), {0, 0, 0});
  b->setLocalPosition({7, 0, 0});
  expectNear(child->position(), {7, 0, 0});
  a->setLocalPosition({-3, 0, 0});
  expectNear(child->position(), {7, 0, 0});
}

}  // namespace
}  // namespace fw::test
