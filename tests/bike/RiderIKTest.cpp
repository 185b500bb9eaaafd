// The rider's limbs on the bicycle: hands and feet on their targets while
// riding, a hand reaching goals within its arm's length, and an arm
// stretching straight toward goals beyond it without the elbow flipping.
#include <cmath>

#include <gtest/gtest.h>

#include "bike/biker_logic_mecanim.h"
#include "engine/animation/Animator.h"
#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

struct Arm {
  BikeRig r;
  biker_logic_mecanim& rider = *r.bike.gameObject()->getComponentInChildren<biker_logic_mecanim>();
  Animator& anim = *rider.myAnimator;
  Transform& goal = *rider.IK_leftHandTarget;
  Transform& shoulder = *anim.getBoneTransform(HumanBone::LeftUpperArm);
  Transform& elbow = *anim.getBoneTransform(HumanBone::LeftLowerArm);
  Transform& hand = *anim.getBoneTransform(HumanBone::LeftHand);
  float reach = glm::length(elbow.position() - shoulder.position()) + glm::length(hand.position() - elbow.position());
  Arm() { r.seconds(0.5); }
  // Puts the goal at `offset` from the shoulder (bicycle axes) and runs a frame.
  void reachFor(const glm::vec3& offset) {
    goal.setPosition(shoulder.position() + r.bike.transform()->rotation() * offset);
    r.t.frame();
  }
  glm::vec3 goalNow() const { return goal.position(); }
};

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(RiderIK, HandsAndFeetSitOnTheGripsAndPedalsWhileRiding) {
  BikeRig r;
  biker_logic_mecanim& rider = *r.bike.gameObject()->getComponentInChildren<biker_logic_mecanim>();
  Animator& anim = *rider.myAnimator;
  r.rideUpTo(15.0f, 0.8993f);
  r.hub.Horizontal = 0.6f;  // steering turns the grips
  for (int i = 0; i < 80; ++i) {
    r.t.frame();
    if (i % 10) continue;
    const std::pair<HumanBone, Transform*> pins[] = {{HumanBone::LeftHand, rider.IK_leftHandTarget.get()},
                                                     {HumanBone::RightHand, rider.IK_rightHandTarget.get()},
                                                     {HumanBone::LeftFoot, rider.IK_leftLegTarget.get()},
                                                     {HumanBone::RightFoot, rider.IK_rightLegTarget.get()}};
    for (auto [bone, target] : pins) {
      ASSERT_NE(target, nullptr);
      EXPECT_LT(glm::length(anim.getBoneTransform(bone)->position() - target->position()), 0.02f)
          << humanBoneName(bone);
      EXPECT_GT(std::fabs(glm::dot(anim.getBoneTransform(bone)->rotation(), target->rotation())), 0.999f)
          << humanBoneName(bone) << " turned like its target";
    }
  }
}

TEST(RiderIK, AHandReachesGoalsWithinItsReach) {
  Arm a;
  ASSERT_NEAR(a.reach, 0.57f, 0.01f);
  const glm::vec3 goals[] = {{-0.1f, -0.25f, 0.4f}, {-0.2f, -0.1f, 0.3f},  {0.05f, -0.35f, 0.25f},
                             {-0.3f, 0.1f, 0.35f},  {-0.05f, -0.2f, 0.5f}, {-0.15f, -0.4f, 0.1f}};
  for (const glm::vec3& g : goals) {
    ASSERT_LT(glm::length(g), a.reach);
    a.reachFor(g);
    EXPECT_LT(glm::length(a.hand.position() - a.goalNow()), 0.02f) << g.x << ", " << g.y << ", " << g.z;
  }
}

TEST(RiderIK, TheArmStretchesTowardGoalsOutOfReachWithoutFlippingTheElbow) {
  Arm a;
  const glm::vec3 dir = glm::normalize(glm::vec3(-0.2f, -0.3f, 0.9f));
  // The elbow's side of the shoulder–goal line while the arm is bent.
  auto bendSide = [&] {
    const glm::vec3 line = glm::normalize(a.goalNow() - a.shoulder.position());
    const glm::vec3 e = a.elbow.position() - a.shoulder.position();
    return e - line * glm::dot(e, line);
  };
  a.reachFor(dir * 0.35f);
  const glm::vec3 firstSide = bendSide();
  ASSERT_GT(glm::length(firstSide), 0.05f) << "bent to begin with";
  // Out along the line to three arm lengths and back.
  for (int i = 0; i <= 80; ++i) {
    const float u = i <= 40 ? i / 40.0f : (80 - i) / 40.0f;
    const float distance = 0.35f + u * (1.7f - 0.35f);
    a.reachFor(dir * distance);
    ASSERT_TRUE(finite(a.hand.position()) && finite(a.elbow.position()));
    const glm::vec3 toHand = a.hand.position() - a.shoulder.position();
    if (distance > a.reach * 1.02f) {
      // Straight, pointing at the goal.
      EXPECT_NEAR(glm::length(toHand), a.reach, 0.01f) << distance;
      EXPECT_GT(glm::dot(glm::normalize(toHand), glm::normalize(a.goalNow() - a.shoulder.position())), 0.999f);
    } else if (distance < a.reach * 0.9f) {
      EXPECT_LT(glm::length(a.hand.position() - a.goalNow()), 0.02f) << distance;
      EXPECT_GT(glm::dot(bendSide(), firstSide), 0.0f) << "the elbow stays on its side at " << distance;
    }
  }
}

}  // namespace
}  // namespace fw::test
