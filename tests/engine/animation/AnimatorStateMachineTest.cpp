// The animator's state machines in a headless world: transitions on
// triggers with exit times and cross-fades, play/crossFade requests, state
// info, playback speed, time scale 0, layers with weights and masks, blend
// trees, and the one-warning rule for unknown names.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "tests/engine/animation/AnimationTestRig.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using animtest::yaw;

// Frames of 1/8 s keep every sum of frame times exact.
constexpr double kFrame = 0.125;

// Idle loops; a trigger moves Idle → Throw at Idle's half-way point with a
// 0.25 s fade; the same trigger moves Throw straight back; "run" from any
// state goes to Victory. Each state holds the arm at its own yaw.
constexpr const char* kMachine = R"({
  "parameters": [{"name": "throw", "type": "trigger"}, {"name": "run", "type": "bool"},
                 {"name": "rate", "type": "float", "default": 1}],
  "layers": [{"name": "Base", "states": [
      {"name": "Idle", "clip": {"length": 1, "loop": true, "curves": {"Arm": {"rotation": [[0, 0, 0, 0]]}}}},
      {"name": "Throw", "clip": {"length": 1, "curves": {"Arm": {"rotation": [[0, 0, 80, 0]]}}}},
      {"name": "Victory", "speedParameter": "rate",
       "clip": {"length": 1, "loop": true, "curves": {"Arm": {"rotation": [[0, 0, -80, 0]]}}}},
      {"name": "Taunt", "clip": {"length": 2, "loop": true, "curves": {"Arm": {"rotation": [[0, 0, 40, 0]]}}}}],
    "transitions": [
      {"from": "Idle", "to": "Throw", "exitTime": 0.5, "duration": 0.25,
       "conditions": [{"parameter": "throw", "mode": "trigger"}]},
      {"from": "Throw", "to": "Idle", "conditions": [{"parameter": "throw", "mode": "trigger"}]},
      {"from": "Any State", "to": "Victory", "conditions": [{"parameter": "run", "mode": "if"}]}]}]})";

class AnimatorStateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = t.world().createObject("Rig");
    arm = animtest::child(t.world(), rig, "Arm");
    leg = animtest::child(t.world(), rig, "Leg");
  }
  Animator* make(const char* json) {
    animator = rig->addComponent<Animator>();
    animator->controller = animtest::controller(json);
    return animator;
  }
  std::string current() const { return animator->getCurrentStateInfo(0).name; }
  float time() const { return animator->getCurrentStateInfo(0).normalizedTime; }

  test::TestWorld t{kFrame};
  GameObject* rig = nullptr;
  GameObject* arm = nullptr;
  GameObject* leg = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorStateMachineTest, TriggerWaitsForTheExitTimeThenCrossFades) {
  make(kMachine);
  t.frame();
  EXPECT_EQ(current(), "Idle");
  animator->setTrigger("throw");
  t.frame(2);  // Idle at 0.375: the exit point 0.5 is still ahead
  EXPECT_FALSE(animator->isInTransition(0));
  EXPECT_TRUE(animator->getBool("throw"));
  t.frame();  // reaches 0.5: the fade starts and takes the trigger
  EXPECT_TRUE(animator->isInTransition(0));
  EXPECT_FALSE(animator->getBool("throw"));
  EXPECT_EQ(current(), "Idle");
  EXPECT_TRUE(animator->getNextStateInfo(0).isName("Throw"));
  t.frame();  // half-way through the 0.25 s fade
  EXPECT_NEAR(yaw(arm), 40.0f, 0.01f);
  t.frame();
  EXPECT_FALSE(animator->isInTransition(0));
  EXPECT_TRUE(animator->getCurrentStateInfo(0).isName("Throw"));
  EXPECT_NEAR(yaw(arm), 80.0f, 0.01f);
  // The consumed trigger does not also fire Throw → Idle.
  t.frame(8);
  EXPECT_EQ(current(), "Throw");
  // A state that does not loop runs on past 1 and holds its last pose.
  EXPECT_NEAR(time(), 1.25f, 1e-5);
  EXPECT_NEAR(yaw(arm), 80.0f, 0.01f);
  // Set again, it is taken once, by the transition out of Throw.
  animator->setTrigger("throw");
  t.frame();
  EXPECT_EQ(current(), "Idle");
  t.frame(12);
  EXPECT_EQ(current(), "Idle");
}

TEST_F(AnimatorStateMachineTest, AnyStateTransitionDoesNotRestartItsOwnDestination) {
  make(kMachine);
  animator->setBool("run", true);
  t.frame();
  EXPECT_EQ(current(), "Victory");
  t.frame(10);
  EXPECT_EQ(current(), "Victory");
  EXPECT_NEAR(time(), 1.25f, 1e-5);
}

TEST_F(AnimatorStateMachineTest, NormalizedTimeCountsLoopsAndFollowsBothSpeeds) {
  make(kMachine);
  t.frame(20);
  AnimatorStateInfo info = animator->getCurrentStateInfo(0);
  EXPECT_TRUE(info.isName("Idle"));
  EXPECT_FALSE(info.isName("Throw"));
  EXPECT_NEAR(info.normalizedTime, 2.5f, 1e-5);  // two loops done, half-way through the third
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_TRUE(info.loop);
  animator->speed = 2.0f;
  t.frame(4);
  EXPECT_NEAR(time(), 3.5f, 1e-5);
  // The state's speed parameter multiplies the animator's speed.
  animator->speed = 1.0f;
  animator->play("Victory");
  animator->setFloat("rate", 0.5f);
  t.frame(4);
  info = animator->getCurrentStateInfo(0);
  EXPECT_NEAR(info.normalizedTime, 0.25f, 1e-5);
  EXPECT_FLOAT_EQ(info.speedMultiplier, 0.5f);
  // A 2 s state advances half as fast in normalized time.
  animator->play("Taunt", 0, 0.5f);
  t.frame(2);
  EXPECT_NEAR(time(), 0.625f, 1e-5);
  EXPECT_FLOAT_EQ(animator->getCurrentStateInfo(0).length, 2.0f);
}

TEST_F(AnimatorStateMachineTest, RequestsApplyAtTheNextStepAndTheLaterCrossFadeWins) {
  make(kMachine);
  t.frame();
  animator->crossFade("Victory", 0.25f);
  animator->crossFade("Taunt", 0.25f);
  EXPECT_EQ(current(), "Idle");  // nothing changes before the animators run
  EXPECT_FALSE(animator->isInTransition(0));
  t.frame();
  EXPECT_TRUE(animator->isInTransition(0));
  EXPECT_EQ(animator->getNextStateInfo(0).name, "Taunt");
  EXPECT_NEAR(yaw(arm), 20.0f, 0.01f);  // half-way from Idle (0) to Taunt (40)
  // A cross-fade to where the running fade goes changes nothing.
  animator->crossFade("Taunt", 5.0f);
  t.frame();
  EXPECT_EQ(current(), "Taunt");
  EXPECT_FALSE(animator->isInTransition(0));
  EXPECT_NEAR(yaw(arm), 40.0f, 0.01f);
  // play() by "Layer.State" and at a normalized time; the later request wins again.
  animator->crossFade("Victory", 0.5f);
  animator->play("Base.Idle", -1, 0.25f);
  t.frame();
  EXPECT_EQ(current(), "Idle");
  EXPECT_FALSE(animator->isInTransition(0));
  EXPECT_NEAR(time(), 0.375f, 1e-5);
}

TEST_F(AnimatorStateMachineTest, InterruptingCrossFadeStartsFromTheHeavierState) {
  make(kMachine);
  animator->crossFade("Taunt", 1.0f);
  t.frame(3);  // Taunt weighs 0.375
  animator->crossFade("Victory", 0.5f);
  t.frame();
  EXPECT_EQ(current(), "Idle");
  EXPECT_EQ(animator->getNextStateInfo(0).name, "Victory");
  animator->crossFade("Taunt", 1.0f);
  t.frame(6);  // Taunt weighs 0.75
  animator->crossFade("Victory", 0.5f);
  t.frame();
  EXPECT_EQ(current(), "Taunt");
  EXPECT_EQ(animator->getNextStateInfo(0).name, "Victory");
}

TEST_F(AnimatorStateMachineTest, TimeScaleZeroFreezesEveryLayer) {
  make(kMachine);
  t.frame(3);
  const float before = time();
  Time::setTimeScale(0.0f);
  animator->setTrigger("throw");
  t.frame(20);  // Idle would have crossed its exit point many times
  EXPECT_FLOAT_EQ(time(), before);
  EXPECT_FALSE(animator->isInTransition(0));
  EXPECT_TRUE(animator->getBool("throw"));
  Time::setTimeScale(1.0f);
  t.frame();
  EXPECT_TRUE(animator->isInTransition(0));
}

TEST_F(AnimatorStateMachineTest, LayersBlendByWeightWithinTheirMask) {
  leg->transform()->setLocalEulerAngles({0, 10, 0});  // the leg's rest pose
  make(R"({"layers": [
      {"name": "Base", "states": [{"name": "Pose", "clip": {"length": 1,
          "curves": {"Arm": {"rotation": [[0, 0, 0, 0]]}, "Leg": {"rotation": [[0, 0, 0, 0]]}}}}]},
      {"name": "Upper", "weight": 0.5, "mask": ["Arm"], "states": [{"name": "Raise", "clip": {"length": 1,
          "curves": {"Arm": {"rotation": [[0, 0, 90, 0]]}, "Leg": {"rotation": [[0, 0, 90, 0]]}}}}]},
      {"name": "Twist", "weight": 0, "blending": "additive", "states": [{"name": "Twist", "clip": {"length": 1,
          "curves": {"Leg": {"rotation": [[0, 0, 30, 0]]}}}}]}]})");
  t.frame();
  EXPECT_NEAR(yaw(arm), 45.0f, 0.01f);
  EXPECT_NEAR(yaw(leg), 0.0f, 0.01f);  // outside the upper layer's mask
  EXPECT_EQ(animator->getLayerIndex("Upper"), 1);
  EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 0.5f);
  const struct {
    float upper, twist, arm, leg;
  } cases[] = {
      {1.0f, 0.0f, 90.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
      {0.0f, 1.0f, 0.0f, 20.0f},                             // additive: the clip's 30° less the rest pose's 10°
      {0.0f, 0.5f, 0.0f, 10.0f}, {2.0f, 0.0f, 90.0f, 0.0f},  // clamped to 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.upper << " " << c.twist);
    animator->setLayerWeight(1, c.upper);
    animator->setLayerWeight(2, c.twist);
    t.frame();
    EXPECT_NEAR(yaw(arm), c.arm, 0.01f);
    EXPECT_NEAR(yaw(leg), c.leg, 0.01f);
  }
  EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 1.0f);
}

TEST_F(AnimatorStateMachineTest, BonesTheStateDoesNotKeyGoBackToTheirRestPose) {
  leg->transform()->setLocalEulerAngles({0, 10, 0});
  make(R"({"layers": [{"name": "Base", "states": [
      {"name": "Both", "clip": {"length": 1, "curves": {"Arm": {"rotation": [[0, 0, 50, 0]]},
                                                       "Leg": {"rotation": [[0, 0, 50, 0]]}}}},
      {"name": "ArmOnly", "clip": {"length": 1, "curves": {"Arm": {"rotation": [[0, 0, -50, 0]]}}}}]}]})");
  // A channel no clip keys is the game's: the leg's position is never written.
  leg->transform()->setLocalPosition({0, 2, 0});
  t.frame();
  EXPECT_NEAR(yaw(leg), 50.0f, 0.01f);
  animator->play("ArmOnly");
  t.frame();
  EXPECT_NEAR(yaw(arm), -50.0f, 0.01f);
  EXPECT_NEAR(yaw(leg), 10.0f, 0.01f);
  EXPECT_EQ(leg->transform()->localPosition(), glm::vec3(0, 2, 0));
}

TEST_F(AnimatorStateMachineTest, BlendTreeMixesClipsByItsParameter) {
  make(R"({"parameters": [{"name": "lean", "type": "float"}],
    "layers": [{"name": "Base", "states": [{"name": "Lean", "blendTree": {"type": "1d", "parameter": "lean",
      "children": [
        {"threshold": -1, "clip": {"length": 1, "loop": true, "curves": {"Arm": {"rotation": [[0, 0, -90, 0]]}}}},
        {"threshold": 0, "clip": {"length": 1, "loop": true, "curves": {"Arm": {"rotation": [[0, 0, 0, 0]]}}}},
        {"threshold": 1, "clip": {"length": 3, "loop": true, "curves": {"Arm": {"rotation": [[0, 0, 90, 0]]}}}}]}}]}]})");
  const struct {
    float lean, yaw, length;
  } cases[] = {
      {0.0f, 0.0f, 1.0f}, {0.5f, 45.0f, 2.0f}, {-0.5f, -45.0f, 1.0f}, {1.0f, 90.0f, 3.0f}, {4.0f, 90.0f, 3.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lean);
    animator->setFloat("lean", c.lean);
    t.frame();
    EXPECT_NEAR(yaw(arm), c.yaw, 0.01f);
    EXPECT_FLOAT_EQ(animator->getCurrentStateInfo(0).length, c.length);  // weighted mean of the children
    EXPECT_TRUE(animator->getCurrentStateInfo(0).loop);
  }
}

TEST_F(AnimatorStateMachineTest, UnknownNamesAndBadValuesWarnOnceAndChangeNothing) {
  make(kMachine);
  t.frame();
  for (int i = 0; i < 3; ++i) {
    animator->setFloat("nope", 1.0f);
    EXPECT_FLOAT_EQ(animator->getFloat("nope"), 0.0f);
    animator->play("Nope");
    animator->setTrigger("rate");  // a float, not a trigger
    animator->setFloat("rate", std::numeric_limits<float>::quiet_NaN());
    animator->setLayerWeight(4, 1.0f);
    EXPECT_FALSE(animator->getCurrentStateInfo(7).isName("Idle"));
  }
  t.frame();
  EXPECT_EQ(t.log.count("no parameter \"nope\"", "ANIM"), 1);
  EXPECT_EQ(t.log.count("play(\"Nope\"): no such state", "ANIM"), 1);
  EXPECT_EQ(t.log.count("setTrigger(\"rate\") on a float parameter", "ANIM"), 1);
  EXPECT_EQ(t.log.count("setFloat(\"rate\", nan)", "ANIM"), 1);
  EXPECT_EQ(t.log.count("setLayerWeight: layer 4 out of range 0..0", "ANIM"), 1);
  EXPECT_EQ(t.log.count("getCurrentStateInfo: layer 7", "ANIM"), 1);
  EXPECT_FLOAT_EQ(animator->getFloat("rate"), 1.0f);
  EXPECT_EQ(current(), "Idle");
  EXPECT_EQ(t.world().faultCount(), 0u);
}

TEST_F(AnimatorStateMachineTest, MissingBonesAreSkippedAndTheRootFollowsApplyRootMotion) {
  make(R"({"layers": [{"name": "Base", "states": [{"name": "S", "clip": {"length": 1, "curves": {
      "Ghost/Bone": {"rotation": [[0, 0, 30, 0]]}, "Arm": {"rotation": [[0, 0, 30, 0]]},
      "": {"position": [[0, 0, 0, 5]]}}}}]}]})");
  t.frame(3);
  EXPECT_NEAR(yaw(arm), 30.0f, 0.01f);
  EXPECT_EQ(t.log.count("no bone \"Ghost/Bone\"", "ANIM"), 1);
  EXPECT_EQ(rig->transform()->localPosition(), glm::vec3(0.0f));
  animator->applyRootMotion = true;
  t.frame();
  EXPECT_EQ(rig->transform()->localPosition(), glm::vec3(0, 0, 5));
}

TEST_F(AnimatorStateMachineTest, AnotherControllerRestartsTheLayersAndNoneStopsTheAnimator) {
  make(kMachine);
  t.frame(4);
  animator->controller = animtest::controller(R"({"layers": [{"name": "Only", "states": [
      {"name": "Hold", "clip": {"length": 1, "curves": {"Arm": {"rotation": [[0, 0, 12, 0]]}}}}]}]})");
  t.frame();
  EXPECT_EQ(current(), "Hold");
  EXPECT_NEAR(time(), 0.125f, 1e-5);
  EXPECT_NEAR(yaw(arm), 12.0f, 0.01f);
  animator->controller.reset();
  arm->transform()->setLocalEulerAngles({0, 1, 0});
  t.frame(2);
  EXPECT_NEAR(yaw(arm), 1.0f, 0.01f);
  EXPECT_EQ(t.log.count("no controller", "ANIM"), 1);
  EXPECT_EQ(animator->layerCount(), 0);
}

}  // namespace
}  // namespace fw
