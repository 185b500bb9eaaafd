// Joints hold bodies together (or to the world) and go when a body goes.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using test::kStep;

TEST(JointTest, FixedJointWithoutConnectedBodyHoldsToTheWorld) {
  test::TestWorld t(kStep);
  Rigidbody* rb = test::makeBodyBox(t.world(), "Sign", {2, 5, 1}, {1, 1, 1}, 5.0f);
  rb->gameObject()->addComponent<FixedJoint>();
  t.runSeconds(1.0);
  EXPECT_TRUE(rb->gameObject()->getComponent<FixedJoint>()->isActive());
  EXPECT_LT(glm::length(rb->position() - glm::vec3(2, 5, 1)), 0.01f);
}

// A 2 m limb hanging from a kinematic pivot by its end, let go level: it
// swings down as far as its limit allows while its end stays on the pivot
// and it stays in the plane square to the axis.
template <typename J>
void swingLimb(const char* label, float expectedLowestTip, void (*configure)(J&)) {
  SCOPED_TRACE(label);
  test::TestWorld t(kStep);
  World& w = t.world();
  Rigidbody* pivot = test::makeBodyBox(w, "Pivot", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
  pivot->isKinematic = true;
  Rigidbody* limb = test::makeBodyBox(w, "Limb", {1, 5, 0}, {2, 0.2f, 0.2f}, 2.0f);
  J* joint = limb->gameObject()->addComponent<J>();
  joint->connectedBody = pivot;
  joint->anchor = {-1, 0, 0};
  configure(*joint);
  float lowest = 5.0f, worstGap = 0.0f, worstPlane = 0.0f;
  for (int i = 0; i < 150; ++i) {
    t.frame();
    Transform* tr = limb->transform();
    glm::vec3 end = tr->transformPoint({-1, 0, 0});
    glm::vec3 tip = tr->transformPoint({1, 0, 0});
    lowest = std::min(lowest, tip.y);
    worstGap = std::max(worstGap, glm::length(end - glm::vec3(0, 5, 0)));
    worstPlane = std::max(worstPlane, std::fabs(tip.z));
  }
  EXPECT_TRUE(joint->isActive());
  EXPECT_NEAR(lowest, expectedLowestTip, 0.05f);
  EXPECT_LT(worstGap, 0.02f);
  EXPECT_LT(worstPlane, 0.01f);
}

TEST(JointTest, HingeAndConeTwistHoldALimbWithinTheirLimits) {
  swingLimb<HingeJoint>("free hinge", 3.0f, [](HingeJoint& j) { j.axis = {0, 0, 1}; });
  swingLimb<HingeJoint>("hinge within ±40°", 5.0f - 2.0f * std::sin(glm::radians(40.0f)), [](HingeJoint& j) {
    j.axis = {0, 0, 1};
    j.useLimits = true;
    j.minAngle = -40.0f;
    j.maxAngle = 40.0f;
  });
  // Twist axis along the limb; the swing about swingAxis stops at 30°.
  swingLimb<ConeTwistJoint>("cone twist", 5.0f - 2.0f * std::sin(glm::radians(30.0f)), [](ConeTwistJoint& j) {
    j.axis = {-1, 0, 0};
    j.swingAxis = {0, 0, 1};
    j.swing1Limit = 30.0f;
    j.swing2Limit = 10.0f;
  });
}

TEST(JointTest, JointGoesWithItsConnectedBody) {
  test::TestWorld t(kStep);
  World& w = t.world();
  Rigidbody* anchor = test::makeBodyBox(w, "Anchor", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
  anchor->isKinematic = true;
  Rigidbody* load = test::makeBodyBox(w, "Load", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
  FixedJoint* joint = load->gameObject()->addComponent<FixedJoint>();
  joint->connectedBody = anchor;
  t.frame(10);
  PhysicsWorld* physics = w.system<PhysicsWorld>();
  EXPECT_EQ(physics->jointCount(), 1u);
  EXPECT_NEAR(load->position().y, 4.0f, 0.01f);
  w.destroy(anchor->gameObject());
  t.frame(20);
  EXPECT_EQ(physics->jointCount(), 0u);
  EXPECT_FALSE(joint->isActive());
  EXPECT_LT(load->position().y, 3.8f);  // falls freely; it does not cling to the world
}

}  // namespace
}  // namespace fw
