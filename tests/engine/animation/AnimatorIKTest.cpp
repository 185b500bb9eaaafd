// Two-bone IK and look-at: reachable goals are met within a millimetre,
// unreachable and degenerate ones never produce NaN, and through the
// animator the IK pass runs per frame with goals that hold for that frame.
#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/LookAtSolver.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"
#include "tests/engine/animation/AnimationTestRig.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using animtest::child;
using animtest::finite;

constexpr float kMillimetre = 1e-3f;

// An arm hanging from the shoulder at (0, 1.5, 0): upper and lower arm 0.3
// long, the elbow bent slightly forward (+z).
struct Arm {
  explicit Arm(World& w) {
    root = w.createObject("Arm");
    upper = child(w, root, "Upper", {0, 1.5f, 0});
    lower = child(w, upper, "Lower", {0, -0.3f, 0.02f});
    end = child(w, lower, "Hand", {0, -0.3f, -0.02f});
  }
  glm::vec3 shoulder() const { return upper->transform()->position(); }
  glm::vec3 elbow() const { return lower->transform()->position(); }
  glm::vec3 hand() const { return end->transform()->position(); }
  void solve(const TwoBoneIK::Goal& goal) const {
    TwoBoneIK::solve(*upper->transform(), *lower->transform(), *end->transform(), goal);
  }
  GameObject *root, *upper, *lower, *end;
};

TwoBoneIK::Goal at(const glm::vec3& p, float weight = 1.0f) {
  TwoBoneIK::Goal g;
  g.position = p;
  g.positionWeight = weight;
  return g;
}

TEST(TwoBoneIKTest, ReachableTargetsAreReachedWithTheBonesKeptWhole) {
  test::TestWorld t;
  const glm::vec3 targets[] = {{0, 1.0f, 0.3f},   {0.3f, 1.3f, 0.2f},  {-0.2f, 1.6f, 0.3f},
                               {0, 1.45f, 0.05f}, {0.4f, 1.2f, -0.2f}, {0, 0.9f, 0.0f}};
  for (const glm::vec3& target : targets) {
    SCOPED_TRACE(testing::Message() << target.x << " " << target.y << " " << target.z);
    Arm arm(t.world());
    const float l1 = glm::length(arm.elbow() - arm.shoulder());
    const float l2 = glm::length(arm.hand() - arm.elbow());
    arm.solve(at(target));
    EXPECT_LT(glm::length(arm.hand() - target), kMillimetre);
    EXPECT_NEAR(glm::length(arm.elbow() - arm.shoulder()), l1, 1e-5);
    EXPECT_NEAR(glm::length(arm.hand() - arm.elbow()), l2, 1e-5);
    EXPECT_NEAR(glm::length(arm.shoulder() - glm::vec3(0, 1.5f, 0)), 0.0f, 1e-6);
  }
}

TEST(TwoBoneIKTest, HintPicksTheSideTheElbowBendsTo) {
  test::TestWorld t;
  for (float side : {-1.0f, 1.0f}) {
    Arm arm(t.world());
    TwoBoneIK::Goal g = at({0, 1.1f, 0.2f});
    g.hint = glm::vec3(side, 1.35f, 0.1f);
    g.hintWeight = 1.0f;
    arm.solve(g);
    EXPECT_LT(glm::length(arm.hand() - g.position), kMillimetre);
    EXPECT_GT(arm.elbow().x * side, 0.1f);
  }
}

TEST(TwoBoneIKTest, PartialWeightsMoveThatShareOfTheWay) {
  test::TestWorld t;
  Arm arm(t.world());
  const glm::vec3 animated = arm.hand();
  const glm::vec3 goal(0.2f, 1.2f, 0.3f);
  TwoBoneIK::Goal g = at(goal, 0.5f);
  g.rotation = Euler::toQuat({0, 90, 0});
  g.rotationWeight = 1.0f;
  arm.solve(g);
  EXPECT_LT(glm::length(arm.hand() - (animated + goal) * 0.5f), kMillimetre);
  EXPECT_NEAR(glm::abs(glm::dot(arm.end->transform()->rotation(), g.rotation)), 1.0f, 1e-5);
}

TEST(TwoBoneIKTest, UnreachableAndDegenerateTargetsNeverGiveNaN) {
  test::TestWorld t;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  {
    // Out of reach: the arm points straight at the target, fully stretched.
    Arm arm(t.world());
    const float reach = glm::length(arm.elbow() - arm.shoulder()) + glm::length(arm.hand() - arm.elbow());
    const glm::vec3 target(4, 1.5f, 3);
    arm.solve(at(target));
    const glm::vec3 dir = glm::normalize(target - arm.shoulder());
    EXPECT_LT(glm::length(arm.hand() - (arm.shoulder() + dir * reach)), kMillimetre);
    EXPECT_TRUE(finite(arm.elbow()));
  }
  {
    // A target at the shoulder and a NaN target leave the pose as it is.
    for (glm::vec3 target : {glm::vec3(0, 1.5f, 0), glm::vec3(nan, 0, 0)}) {
      Arm arm(t.world());
      const glm::vec3 elbow = arm.elbow(), hand = arm.hand();
      arm.solve(at(target));
      EXPECT_EQ(arm.elbow(), elbow);
      EXPECT_EQ(arm.hand(), hand);
    }
  }
  {
    // A zero-length bone cannot be solved: nothing moves.
    Arm arm(t.world());
    arm.lower->transform()->setLocalPosition({0, 0, 0});
    const glm::vec3 hand = arm.hand();
    arm.solve(at({0.2f, 1.2f, 0.2f}));
    EXPECT_EQ(arm.hand(), hand);
  }
  {
    // A dead straight arm with the target on its own line: some bend is
    // chosen and the target is still met.
    Arm arm(t.world());
    arm.lower->transform()->setLocalPosition({0, -0.3f, 0});
    arm.end->transform()->setLocalPosition({0, -0.3f, 0});
    arm.solve(at({0, 1.1f, 0}));
    EXPECT_TRUE(finite(arm.elbow()));
    EXPECT_LT(glm::length(arm.hand() - glm::vec3(0, 1.1f, 0)), kMillimetre);
  }
  {
    // A target closer than the two bones can fold: as close as they get, no NaN.
    Arm arm(t.world());
    arm.lower->transform()->setLocalPosition({0, -0.4f, 0.02f});
    arm.solve(at({0, 1.45f, 0.01f}));
    EXPECT_TRUE(finite(arm.hand()));
    EXPECT_TRUE(finite(arm.elbow()));
  }
}

TEST(LookAtSolverTest, TurnsTheFacingAxisTowardThePointWithinTheLimit) {
  test::TestWorld t;
  GameObject* head = t.world().createObject("Head");
  head->transform()->setPosition({0, 1.7f, 0});
  const glm::vec3 target(1, 1.7f, 1);  // 45° to the right
  auto angleTo = [&](const glm::vec3& p) {
    glm::vec3 f = head->transform()->forward();
    return glm::degrees(
        std::acos(glm::clamp(glm::dot(f, glm::normalize(p - head->transform()->position())), -1.0f, 1.0f)));
  };
  LookAtSolver::turn(*head->transform(), {0, 0, 1}, target, 1.0f, glm::pi<float>());
  EXPECT_LT(angleTo(target), 0.05f);
  head->transform()->setRotation(glm::quat(1, 0, 0, 0));
  LookAtSolver::turn(*head->transform(), {0, 0, 1}, target, 0.5f, glm::pi<float>());
  EXPECT_NEAR(angleTo(target), 22.5f, 0.05f);
  head->transform()->setRotation(glm::quat(1, 0, 0, 0));
  LookAtSolver::turn(*head->transform(), {0, 0, 1}, {0, 1.7f, -1}, 1.0f, glm::half_pi<float>());  // behind
  EXPECT_NEAR(angleTo({0, 1.7f, -1}), 90.0f, 0.05f);
  head->transform()->setRotation(glm::quat(1, 0, 0, 0));
  LookAtSolver::turn(*head->transform(), {0, 0, 1}, head->transform()->position(), 1.0f, glm::pi<float>());
  EXPECT_EQ(head->transform()->rotation(), glm::quat(1, 0, 0, 0));
}

// Sets the goals it is told to in every IK pass, and notes the layers called.
struct IKDriver : Component {
  bool pinHand = false;
  bool lookAt = false;
  bool throwInPass = false;
  bool pinFoot = false;
  glm::vec3 handTarget{0.0f};
  glm::vec3 lookTarget{0.0f};
  std::set<int> layers;
  int passes = 0;
  void onAnimatorIK(int layer) override {
    layers.insert(layer);
    ++passes;
    auto* a = getComponent<Animator>();
    if (pinHand) {
      a->setIKPosition(AvatarIKGoal::RightHand, handTarget);
      a->setIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    }
    if (pinFoot) {
      a->setIKPosition(AvatarIKGoal::LeftFoot, handTarget);
      a->setIKPositionWeight(AvatarIKGoal::LeftFoot, 1.0f);
    }
    if (lookAt) {
      a->setLookAtPosition(lookTarget);
      a->setLookAtWeight(1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    }
    if (throwInPass) throw MissingReference("IK_rightHandTarget is empty");
  }
  static void describe(Reflect<IKDriver>&) {}
};

class AnimatorIKTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::instance().add<IKDriver>("IKDriver");
    World& w = t.world();
    rig = w.createObject("Rider");
    GameObject* hips = child(w, rig, "Hips", {0, 1, 0});
    GameObject* spine = child(w, hips, "Spine", {0, 0.2f, 0});
    GameObject* chest = child(w, spine, "Chest", {0, 0.2f, 0});
    head = child(w, chest, "Head", {0, 0.3f, 0});
    GameObject* upper = child(w, chest, "rArm", {-0.2f, 0.1f, 0});
    GameObject* lower = child(w, upper, "rForearm", {0, -0.3f, 0.02f});
    hand = child(w, lower, "rHand", {0, -0.3f, -0.02f});
    driver = rig->addComponent<IKDriver>();
    animator = rig->addComponent<Animator>();
    // The base layer swings the upper arm; the arm bones carry their own
    // names, mapped by the avatar. Layer 1 asks for an IK pass, layer 2 not.
    animator->controller = animtest::controller(R"({
      "avatar": {"RightUpperArm": "Hips/Spine/Chest/rArm", "RightLowerArm": "Hips/Spine/Chest/rArm/rForearm",
                 "RightHand": "Hips/Spine/Chest/rArm/rForearm/rHand"},
      "layers": [
        {"name": "Base", "states": [{"name": "Swing", "clip": {"length": 1, "loop": true,
            "curves": {"Hips/Spine/Chest/rArm": {"rotation": [[0, 10, 0, 0], [0.5, -10, 0, 0], [1, 10, 0, 0]]}}}}]},
        {"name": "Hands", "ikPass": true, "weight": 0, "states": [{"name": "Empty", "clip": {"length": 1}}]},
        {"name": "Face", "states": [{"name": "Empty", "clip": {"length": 1}}]}]})");
  }

  test::TestWorld t;
  GameObject* rig = nullptr;
  GameObject* head = nullptr;
  GameObject* hand = nullptr;
  IKDriver* driver = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorIKTest, IKPassRunsEachFrameAndGoalsHoldForThatFrameOnly) {
  t.frame();
  EXPECT_EQ(driver->layers, (std::set<int>{0, 1}));
  EXPECT_EQ(driver->passes, 2);
  EXPECT_EQ(animator->getBoneTransform("RightHand"), hand->transform());
  EXPECT_EQ(animator->getBoneTransform(HumanBone::Head), head->transform());  // found by its name
  const glm::vec3 animated = hand->transform()->position();

  driver->pinHand = true;
  driver->handTarget = glm::vec3(-0.1f, 1.2f, 0.3f);
  for (int f = 0; f < 5; ++f) {
    t.frame();
    EXPECT_LT(glm::length(hand->transform()->position() - driver->handTarget), kMillimetre) << "frame " << f;
  }
  EXPECT_FLOAT_EQ(animator->getIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
  // No longer set: the next frame shows the animated pose again.
  driver->pinHand = false;
  t.frame();
  EXPECT_FLOAT_EQ(animator->getIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
  EXPECT_GT(glm::length(hand->transform()->position() - driver->handTarget), 0.05f);
  EXPECT_LT(glm::length(hand->transform()->position() - animated), 0.1f);
  // Goals set outside the IK pass do nothing, with one warning.
  animator->setIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  animator->setIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  EXPECT_EQ(t.log.count("outside onAnimatorIK", "ANIM"), 1);
}

TEST_F(AnimatorIKTest, LookAtTurnsTheHeadTowardThePoint) {
  driver->lookAt = true;
  driver->lookTarget = glm::vec3(2, 1.5f, 2);
  t.frame(2);
  const glm::vec3 toTarget = glm::normalize(driver->lookTarget - head->transform()->position());
  EXPECT_GT(glm::dot(head->transform()->forward(), toTarget), std::cos(glm::radians(0.5f)));
  // At the head itself: nothing to turn toward, and no NaN.
  driver->lookTarget = head->transform()->position();
  t.frame();
  EXPECT_TRUE(finite(head->transform()->forward()));
}

TEST_F(AnimatorIKTest, FaultsInTheIKPassAndMissingChainsAreReportedOnce) {
  driver->throwInPass = true;
  driver->pinFoot = true;  // this rig has no legs
  driver->pinHand = true;
  driver->handTarget = glm::vec3(-0.1f, 1.2f, 0.3f);
  t.frame(3);
  EXPECT_EQ(t.world().faultCount(), 1u);
  EXPECT_TRUE(t.log.contains("onAnimatorIK: IK_rightHandTarget is empty", "GAME"));
  EXPECT_EQ(t.log.count("IK goal LeftFoot needs the bones LeftUpperLeg, LeftLowerLeg and LeftFoot", "ANIM"), 1);
  // The goals set before the fault still apply.
  EXPECT_LT(glm::length(hand->transform()->position() - driver->handTarget), kMillimetre);
}

}  // namespace
}  // namespace fw
