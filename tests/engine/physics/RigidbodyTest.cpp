// Rigid body motion as the game relies on it: one fixed step per physics
// step, our drag formula, the angular speed clamp, force modes, constraints,
// kinematic bodies, the centre of mass and interpolation.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/math/Euler.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using test::kStep;

// Checks rigid body motion against numbers that can be worked out by hand. Each test builds its
// own TestWorld, sets fields or calls methods on a Rigidbody and then reads the body or its
// transform back, usually after advancing frames. Worlds built with kStep run one physics step per
// frame, so t.frame(n) means n steps; the interpolation test uses shorter frames to pull the two
// rates apart. Gravity and angular drag are switched off where they would blur the expected value.
// Table-driven tests build a fresh world per case, so no velocity or setting carries over.
constexpr float kG = 9.81f;

// Where semi-implicit Euler puts a body dropped from rest after n steps.
float freeFallDrop(int n) { return kG * static_cast<float>(kStep * kStep) * static_cast<float>(n * (n + 1)) / 2.0f; }

TEST(RigidbodyTest, FallsOneStepPerFixedStepAndRestsOnAStaticBoxWithoutJitter) {
  test::TestWorld t(kStep);
  World& w = t.world();
  test::makeStaticBox(w, "Ground", {0, 0, 0}, {10, 1, 10});
  Rigidbody* rb = test::makeBodyBox(w, "Box", {0, 3, 0}, {1, 1, 1});
  Transform* box = rb->transform();

  // Ten steps drop the box 9.81 × 0.0004 × 55 ≈ 0.216 m, to y ≈ 2.784, still far above its resting
  // height of 1, so this part is pure free fall.
  t.frame(10);
  EXPECT_NEAR(box->position().y, 3.0f - freeFallDrop(10), 1e-4f);
  EXPECT_NEAR(rb->velocity().y, -kG * 10 * static_cast<float>(kStep), 1e-4f);

  t.runSeconds(3.0);
  EXPECT_NEAR(box->position().y, 1.0f, 0.02f);  // resting on the ground's top at 0.5
  // The drift is measured from the height actually reached, not from the ideal 1.0, so a small
  // constant contact offset passes while movement from frame to frame does not.
  float settled = box->position().y;
  float worstDrift = 0.0f, worstSpeed = 0.0f;
  for (int i = 0; i < 50; ++i) {
    t.frame();
    worstDrift = std::max(worstDrift, std::fabs(box->position().y - settled));
    worstSpeed = std::max(worstSpeed, glm::length(rb->velocity()));
  }
  EXPECT_LT(worstDrift, 1e-3f);
  EXPECT_LT(worstSpeed, 1e-3f);
  // The dot product is the cosine of the tilt, so a value near 1 means the box has not tipped
  // while settling.
  EXPECT_NEAR(glm::dot(box->up(), glm::vec3(0, 1, 0)), 1.0f, 1e-4f);
}

TEST(RigidbodyTest, DragScalesVelocitiesByOneMinusDragTimesStep) {
  struct Case {
    float drag, angularDrag;
    int steps;
  };
  // The third case has drag × step above 1: 1 − 60 × 0.02 = −0.2. The factor must stop at 0, so
  // the body halts within one step instead of reversing.
  for (Case c : {Case{0.5f, 1.0f, 10}, Case{2.0f, 0.05f, 5}, Case{60.0f, 100.0f, 1}}) {
    SCOPED_TRACE(testing::Message() << "drag " << c.drag << " angularDrag " << c.angularDrag);
    test::TestWorld t(kStep);
    Rigidbody* rb = test::makeBodyBox(t.world(), "Box", {0, 10, 0}, {1, 1, 1}, 3.0f);
    rb->useGravity = false;
    rb->drag = c.drag;
    rb->angularDrag = c.angularDrag;
    rb->setVelocity({4, 0, -2});
    rb->setAngularVelocity({0, 3, 0});
    t.frame(c.steps);
    // The factor applies once per step and so compounds: drag 0.5 over 10 steps gives 0.99^10 ≈
    // 0.904, taking x from 4 to about 3.62 m/s.
    float linear = std::pow(std::max(0.0f, 1.0f - c.drag * static_cast<float>(kStep)), static_cast<float>(c.steps));
    float angular =
        std::pow(std::max(0.0f, 1.0f - c.angularDrag * static_cast<float>(kStep)), static_cast<float>(c.steps));
    EXPECT_NEAR(rb->velocity().x, 4.0f * linear, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, -2.0f * linear, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 3.0f * angular, 1e-4f);
  }
}

TEST(RigidbodyTest, AngularSpeedIsClampedToMaxAngularVelocity) {
  test::TestWorld t(kStep);
  Rigidbody* rb = test::makeBodyBox(t.world(), "Box", {0, 10, 0}, {1, 1, 1});
  rb->useGravity = false;
  rb->angularDrag = 0.0f;
  rb->setAngularVelocity({0, 20, 0});
  t.frame();
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.0f, 1e-4f);  // the default limit
  // Raising the limit lets the same 20 rad/s through, which shows that the 7 above came from the
  // limit and not from some other loss.
  rb->maxAngularVelocity = 50.0f;
  rb->setAngularVelocity({0, 0, 20});
  t.frame();
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 20.0f, 1e-3f);
}

// The limit holds the turn of the step itself, not only the speed read after
// it: spinning at 20 rad/s under a limit of 7, one 0.02 s step turns the body
// by at most 7 × 0.02 rad (8.02°), whether the spin was set or pushed in by a
// torque during the step.
TEST(RigidbodyTest, ABodyAboveItsSpinLimitTurnsNoMoreThanTheLimitInAStep) {
  struct Case {
    const char* what;
    float limit;  // rad/s
    bool byTorque;
    float degrees;  // expected turn in the step
  };
  const float dt = static_cast<float>(kStep);
  // Under the limit of 50 the full spin counts: 20 × 0.02 = 0.4 rad, about 22.9°.
  for (Case c : {Case{"set spin", 7.0f, false, glm::degrees(7.0f * dt)},
                 Case{"torque pulse", 7.0f, true, glm::degrees(7.0f * dt)},
                 Case{"under a higher limit", 50.0f, false, glm::degrees(20.0f * dt)}}) {
    SCOPED_TRACE(c.what);
    test::TestWorld t(kStep);
    Rigidbody* rb = test::makeBodyBox(t.world(), "Box", {0, 10, 0}, {1, 1, 1});
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    rb->maxAngularVelocity = c.limit;
    // One frame passes before the pose is stored, so the difference taken later covers just the
    // step in which the spin acts.
    t.frame();
    const glm::quat before = rb->rotation();
    if (c.byTorque) {
      // VelocityChange leaves inertia out, so this pulse asks for the same 20 rad/s as the branch
      // that sets the spin directly.
      rb->addTorque({0, 0, 20}, ForceMode::VelocityChange);
    } else {
      rb->setAngularVelocity({0, 0, 20});
    }
    t.frame();
    // Multiplying by the inverse of the old rotation leaves only the turn made in between, and
    // glm::angle gives its size in radians.
    const float turned = glm::degrees(glm::angle(rb->rotation() * glm::inverse(before)));
    EXPECT_NEAR(turned, c.degrees, 0.01f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), std::min(20.0f, c.limit), 1e-3f);
  }
}

// Force and Acceleration are spread over the step, while Impulse and VelocityChange act in full;
// Force and Impulse are also divided by mass or inertia. For 10 along x on 2 kg that gives 0.1,
// 0.2, 5 and 10 m/s in the order of the table.
TEST(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float linear;   // expected Δv for 10 N-ish along x on 2 kg
    float angular;  // expected Δω for 4 along y with inertia 2
  };
  const float dt = static_cast<float>(kStep);
  for (Case c : {Case{ForceMode::Force, 10.0f / 2.0f * dt, 4.0f / 2.0f * dt},
                 Case{ForceMode::Acceleration, 10.0f * dt, 4.0f * dt}, Case{ForceMode::Impulse, 5.0f, 2.0f},
                 Case{ForceMode::VelocityChange, 10.0f, 4.0f}}) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode));
    test::TestWorld t(kStep);
    Rigidbody* rb = test::makeBodyBox(t.world(), "Box", {0, 10, 0}, {1, 1, 1}, 2.0f);
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    // An equal moment on all axes replaces the box's own value (2 × 2 / 12 ≈ 0.33), so the
    // expected spin is simply the torque divided by 2.
    rb->setInertiaTensor({2, 2, 2});
    t.frame();
    rb->addForce({10, 0, 0}, c.mode);
    rb->addTorque({0, 4, 0}, c.mode);
    t.frame();
    EXPECT_NEAR(rb->velocity().x, c.linear, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().y, c.angular, 1e-5f);
    // Accumulated forces act for one step only.
    t.frame();
    // This also relies on the default linear drag being zero, since the test turns off only the
    // angular drag.
    EXPECT_NEAR(rb->velocity().x, c.linear, 1e-5f);
  }
}

TEST(RigidbodyTest, ForceAtPositionAddsTheMatchingTorqueAndRelativeForcesUseBodyAxes) {
  test::TestWorld t(kStep);
  Rigidbody* rb = test::makeBodyBox(t.world(), "Box", {0, 10, 0}, {1, 1, 1}, 2.0f);
  rb->useGravity = false;
  rb->angularDrag = 0.0f;
  // With equal moments the body's 90° turn does not affect the angular response, so the cross
  // product can be divided by 2 directly.
  rb->setInertiaTensor({2, 2, 2});
  rb->transform()->setRotation(Euler::toQuat({0, 90, 0}));  // local forward is world +x
  t.frame();
  rb->addForceAtPosition({0, 0, 10}, rb->worldCenterOfMass() + glm::vec3(1, 0, 0), ForceMode::Impulse);
  t.frame();
  EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-5f);
  EXPECT_NEAR(rb->angularVelocity().y, -5.0f, 1e-4f);  // (1,0,0) × (0,0,10) / 2
  // Both velocities are cleared so that the next reading holds only what the relative force adds.
  rb->setVelocity({0, 0, 0});
  rb->setAngularVelocity({0, 0, 0});
  // The step at −5 rad/s turned the body by about 0.1 rad, so forward.x is near cos 0.1 ≈ 0.995.
  // The direction is read before the push because that is the orientation the force is applied in.
  glm::vec3 forward = rb->rotation() * glm::vec3(0, 0, 1);  // turned a little by the spin
  rb->addRelativeForce({0, 0, 4}, ForceMode::VelocityChange);
  t.frame();
  EXPECT_NEAR(glm::length(rb->velocity() - 4.0f * forward), 0.0f, 1e-4f);
  EXPECT_GT(forward.x, 0.99f);
}

TEST(RigidbodyTest, ConstraintsFreezeTheirAxes) {
  test::TestWorld t(kStep);
  Rigidbody* rb = test::makeBodyBox(t.world(), "Box", {0, 10, 0}, {1, 1, 1});
  // Gravity stays on here, so the frozen y axis has to hold against it as well as against pushes.
  rb->constraints = RigidbodyConstraints::kFreezePositionY | RigidbodyConstraints::kFreezeRotation;
  rb->addForce({3, 0, 0}, ForceMode::VelocityChange);
  rb->addTorque({1, 2, 3}, ForceMode::VelocityChange);
  t.frame(10);
  EXPECT_FLOAT_EQ(rb->position().y, 10.0f);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
  // Exact equality is intended: a frozen axis has zero velocity, not merely a small one.
  EXPECT_EQ(rb->angularVelocity(), glm::vec3(0.0f));
  // Freezing a moving body stops it on the frozen axes (here all of them).
  rb->constraints = RigidbodyConstraints::kNone;
  t.frame(5);
  EXPECT_LT(rb->position().y, 10.0f);
  rb->setAngularVelocity({0, 2, 0});
  rb->constraints = RigidbodyConstraints::kFreezeAll;
  t.frame();
  // The reference pose is taken after one frame with the freeze in force; from then on the
  // position must not change at all.
  glm::vec3 frozen = rb->position();
  t.frame(5);
  EXPECT_EQ(rb->position(), frozen);
  EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
  EXPECT_EQ(rb->angularVelocity(), glm::vec3(0.0f));
}

TEST(RigidbodyTest, CenterOfMassMoveKeepsPoseVelocitiesAndInertia) {
  test::TestWorld t(kStep);
  Rigidbody* rb = test::makeBodyBox(t.world(), "Box", {1, 2, 3}, {1, 1, 2}, 2.0f);
  rb->useGravity = false;
  rb->angularDrag = 0.0f;
  rb->transform()->setRotation(Euler::toQuat({0, 30, 0}));
  // Automatic values: the box's centre and its solid-box tensor.
  EXPECT_EQ(rb->centerOfMass(), glm::vec3(0.0f));
  glm::vec3 inertia = rb->inertiaTensor();
  // The size is 1 × 1 × 2, so x gets 2 × (1 + 4) / 12 ≈ 0.833 and z gets 2 × (1 + 1) / 12 ≈ 0.333.
  EXPECT_NEAR(inertia.x, 2.0f * (1 + 4) / 12.0f, 1e-3f);
  EXPECT_NEAR(inertia.z, 2.0f * (1 + 1) / 12.0f, 1e-3f);
  rb->setVelocity({1, 0, 0.5f});
  rb->setAngularVelocity({0, 1, 0});
  t.frame();

  // The simulated position and the transform's position are stored separately, because moving the
  // centre of mass must disturb neither.
  glm::vec3 p = rb->position();
  glm::vec3 shown = rb->transform()->position();
  glm::vec3 v = rb->velocity(), w = rb->angularVelocity();
  rb->setCenterOfMass({0, -0.5f, 0.3f});
  EXPECT_NEAR(glm::length(rb->position() - p), 0.0f, 1e-5f);
  EXPECT_EQ(rb->transform()->position(), shown);
  // The velocity is kept as a number, not recomputed for the new centre. At 1 rad/s about y, the
  // 0.3 m sideways shift would otherwise change it by 0.3 m/s.
  EXPECT_EQ(rb->velocity(), v);
  EXPECT_EQ(rb->angularVelocity(), w);
  EXPECT_EQ(rb->inertiaTensor(), inertia);
  EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - (p + rb->rotation() * glm::vec3(0, -0.5f, 0.3f))), 0.0f, 1e-5f);

  // Without spin the next step only translates the object by v·dt.
  rb->setAngularVelocity({0, 0, 0});
  t.frame();
  EXPECT_NEAR(glm::length(rb->position() - (p + v * static_cast<float>(kStep))), 0.0f, 1e-5f);
  EXPECT_EQ(rb->inertiaTensor(), inertia);
}

// No frame is run, so the centre has to be right as soon as the components are added and after
// each call. The collider sits 1 m off the origin so that a reset to the colliders' centre cannot
// be mistaken for a reset to zero.
TEST(RigidbodyTest, AutomaticCenterOfMassFollowsTheColliders) {
  test::TestWorld t(kStep);
  GameObject* o = test::makeObject(t.world(), "Body", {0, 5, 0});
  o->addComponent<BoxCollider>()->center = {0, 1, 0};
  Rigidbody* rb = o->addComponent<Rigidbody>();
  EXPECT_NEAR(glm::length(rb->centerOfMass() - glm::vec3(0, 1, 0)), 0.0f, 1e-6f);
  rb->setCenterOfMass({0, -1, 0});
  EXPECT_EQ(rb->centerOfMass(), glm::vec3(0, -1, 0));
  rb->resetCenterOfMass();
  EXPECT_NEAR(glm::length(rb->centerOfMass() - glm::vec3(0, 1, 0)), 0.0f, 1e-6f);
}

TEST(RigidbodyTest, KinematicBodiesFollowMovesAndIgnoreGravity) {
  test::TestWorld t(kStep);
  Rigidbody* rb = test::makeBodyBox(t.world(), "Mover", {0, 5, 0}, {1, 1, 1});
  rb->isKinematic = true;
  t.frame(5);
  EXPECT_EQ(rb->position(), glm::vec3(0, 5, 0));
  // movePosition is carried out over the next step, so the body gets the matching velocity: 0.1 m
  // in 0.02 s is 5 m/s.
  rb->movePosition({0, 5, 0.1f});
  t.frame();
  EXPECT_NEAR(rb->transform()->position().z, 0.1f, 1e-6f);
  EXPECT_NEAR(rb->velocity().z, 0.1f / static_cast<float>(kStep), 1e-3f);
  // Moving the transform is a teleport: no velocity.
  rb->transform()->setPosition({0, 5, 3});
  t.frame();
  EXPECT_NEAR(rb->position().z, 3.0f, 1e-6f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-6f);
  // Back to dynamic: gravity takes it.
  rb->isKinematic = false;
  t.frame(5);
  EXPECT_LT(rb->position().y, 5.0f);
  EXPECT_LT(rb->velocity().y, 0.0f);
}

// The substitute mass itself is not checked, only that the refusal is logged and the body still
// falls with a finite position; free fall does not depend on mass.
TEST(RigidbodyTest, RefusedMassFallsBackWithALogLine) {
  test::TestWorld t(kStep);
  Rigidbody* rb = test::makeBodyBox(t.world(), "Box", {0, 5, 0}, {1, 1, 1});
  rb->mass = -3.0f;
  t.frame(3);
  EXPECT_TRUE(t.log.contains("must be above 0", "CONFIG"));
  EXPECT_TRUE(std::isfinite(rb->position().y));
  EXPECT_LT(rb->position().y, 5.0f);
}

// Records, in every fixedUpdate and lateUpdate, the transform's x next to the simulated x.
struct PoseProbe : Component {
  // Must be set before the first frame, as both callbacks read through it.
  Rigidbody* rb = nullptr;
  std::vector<std::pair<float, float>> fixedSeen, lateSeen;
  // Filled together with lateSeen, so the same index refers to the same frame.
  std::vector<float> lateAlpha;
  void fixedUpdate() override { fixedSeen.emplace_back(transform()->position().x, rb->position().x); }
  void lateUpdate() override {
    lateSeen.emplace_back(transform()->position().x, rb->position().x);
    // The fraction of a fixed step that has passed since the last one: 0.01 s into a 0.02 s step
    // gives 0.5.
    lateAlpha.push_back(static_cast<float>((Time::time() - Time::fixedTime()) / Time::fixedDeltaTime()));
  }
  static void describe(Reflect<PoseProbe>&) {}
};

TEST(RigidbodyTest, InterpolationBlendsTheShownPoseAndRestoresItBeforeEachStep) {
  // Registered once, ahead of the loop, because both passes add the component.
  TypeRegistry::instance().add<PoseProbe>("PhysicsTestPoseProbe");
  for (bool interpolate : {true, false}) {
    SCOPED_TRACE(interpolate ? "interpolate" : "none");
    // A 1/60 s frame is shorter than the 0.02 s step, so some frames run no step and the blend
    // fraction varies from frame to frame.
    test::TestWorld t(1.0 / 60.0);
    Rigidbody* rb = test::makeBodyBox(t.world(), "Box", {0, 5, 0}, {1, 1, 1});
    rb->useGravity = false;
    rb->interpolation = interpolate ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None;
    rb->setVelocity({6, 0, 0});
    auto* probe = rb->gameObject()->addComponent<PoseProbe>();
    probe->rb = rb;
    t.frame(30);
    ASSERT_GT(probe->fixedSeen.size(), 10u);
    // Exact equality shows that fixedUpdate sees the simulated pose, even though the frame before
    // may have left a blended one on the transform.
    for (auto [shown, simulated] : probe->fixedSeen) EXPECT_EQ(shown, simulated);
    const float perStep = 6.0f * static_cast<float>(kStep);
    for (std::size_t i = 5; i < probe->lateSeen.size(); ++i) {
      auto [shown, simulated] = probe->lateSeen[i];
      // The shown pose trails the simulated one by the part of the step not yet elapsed. At 6 m/s
      // a step covers 0.12 m, so a fraction of 0.5 puts it 0.06 m behind.
      float expected = interpolate ? simulated - perStep * (1.0f - probe->lateAlpha[i]) : simulated;
      EXPECT_NEAR(shown, expected, 1e-4f) << "frame " << i;
    }
  }
}

}  // namespace
}  // namespace fw
