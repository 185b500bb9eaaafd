// The ray-cast wheel on a four-wheeled box body: rest at the target
// compression, drive and rpm sign, brakes that stop without reversing, and
// grip that follows the stiffness multiplier.
#include <algorithm>
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using test::kStep;

struct Cart {
  Rigidbody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right
};

// 400 kg body, its box well above the ground; wheels of radius 0.35 m with
// 0.3 m of travel at the corners. At rest each hub hangs half the travel
// (0.15 m) below its wheel centre with the tyre on the ground, so the body
// sits at y = 0.35 + 0.15 = 0.5.
Cart makeCart(World& w, float height = 0.55f) {
  test::makeStaticBox(w, "Ground", {0, -0.5f, 0}, {200, 1, 200});
  Cart cart;
  GameObject* root = test::makeObject(w, "Cart", {0, height, 0});
  root->addComponent<BoxCollider>()->size = {1.6f, 0.3f, 3.0f};
  root->getComponent<BoxCollider>()->center = {0, 0.5f, 0};
  cart.body = root->addComponent<Rigidbody>();
  cart.body->mass = 400.0f;
  const glm::vec3 corners[4] = {{-0.7f, 0, 1.2f}, {0.7f, 0, 1.2f}, {-0.7f, 0, -1.2f}, {0.7f, 0, -1.2f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* o = test::makeObject(w, "Wheel" + std::to_string(i), corners[i], root);
    WheelCollider* wheel = o->addComponent<WheelCollider>();
    wheel->radius = 0.35f;
    cart.wheels[static_cast<std::size_t>(i)] = wheel;
  }
  return cart;
}

TEST(WheelColliderTest, LoadedWheelsRestAtTheirTargetCompression) {
  test::TestWorld t(kStep);
  Cart cart = makeCart(t.world());
  t.runSeconds(3.0);
  for (WheelCollider* w : cart.wheels) {
    ASSERT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->suspensionCompression(), 0.15f, 0.002f);  // (1 − 0.5) × 0.3
    EXPECT_NEAR(w->sprungMass(), 100.0f, 0.5f);
    glm::vec3 hub;
    glm::quat spin;
    w->getWorldPose(hub, spin);
    EXPECT_NEAR(hub.y, 0.35f, 0.003f);  // the tyre touches the ground
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_NEAR(hit.force, 100.0f * 9.81f, 15.0f);
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
  }
  EXPECT_NEAR(cart.body->position().y, 0.5f, 0.003f);
  EXPECT_LT(glm::length(cart.body->velocity()), 5e-3f);

  // The preload makes the rest spring (35000 N/m) carry the share at the
  // target: spring × (0.15 + preload) = 100 kg × 9.81.
  const float preload = cart.wheels[0]->preload();
  EXPECT_NEAR(preload, 981.0f / 35000.0f - 0.15f, 0.001f);

  // Rewriting the spring keeps damper and target; the stiffness shows: a
  // stiffer spring holds the wheel higher, a softer one lower, each where
  // spring × (compression + preload) carries the share.
  for (float spring : {70000.0f, 20000.0f}) {
    SCOPED_TRACE(spring);
    for (WheelCollider* w : cart.wheels) w->suspensionSpring.spring = spring;
    t.runSeconds(2.0);
    EXPECT_EQ(cart.wheels[0]->suspensionSpring.damper, 4500.0f);
    EXPECT_NEAR(cart.wheels[0]->suspensionCompression(), 981.0f / spring - preload, 0.003f);
  }
}

TEST(WheelColliderTest, ASpringOfZeroBottomsOutAndRecoversAsItStiffens) {
  test::TestWorld t(kStep);
  Cart cart = makeCart(t.world());
  t.runSeconds(2.0);
  for (WheelCollider* w : cart.wheels) w->suspensionSpring.spring = 0.0f;
  t.runSeconds(1.0);
  for (WheelCollider* w : cart.wheels) EXPECT_NEAR(w->suspensionCompression(), 0.3f, 0.002f) << "fully compressed";
  EXPECT_GT(cart.body->position().y, 0.33f) << "on the bump stop, not in the ground";
  // Stiffening by 500 N/m per step: the wheel stays down until the spring
  // can carry the share over the whole travel, then comes back to the target.
  int stepsDown = 0;
  for (int step = 0; step < 150; ++step) {
    for (WheelCollider* w : cart.wheels)
      w->suspensionSpring.spring = std::min(w->suspensionSpring.spring + 500.0f, 35000.0f);
    t.frame();
    if (cart.wheels[0]->suspensionCompression() > 0.29f) ++stepsDown;
  }
  // Down while spring × (0.3 + preload) < 981 N.
  const float carrying = 981.0f / (0.3f + cart.wheels[0]->preload());
  EXPECT_NEAR(stepsDown, carrying / 500.0f, 6.0f);
  t.runSeconds(2.0);
  EXPECT_NEAR(cart.wheels[0]->suspensionCompression(), 0.15f, 0.003f);
}

TEST(WheelColliderTest, ZeroSpringBottomsOutOnTheBumpStopNotThroughTheGround) {
  test::TestWorld t(kStep);
  Cart cart = makeCart(t.world(), 1.0f);
  for (WheelCollider* w : cart.wheels) {
    w->suspensionSpring.spring = 0.0f;
    w->suspensionSpring.damper = 0.0f;
  }
  cart.body->addForce({0, -40000, 0});  // a hard shove down
  t.runSeconds(2.0);
  for (WheelCollider* w : cart.wheels) {
    ASSERT_TRUE(w->isGrounded());
    glm::vec3 hub;
    glm::quat q;
    w->getWorldPose(hub, q);
    EXPECT_GT(hub.y, 0.3f);
  }
  EXPECT_GT(cart.body->position().y, 0.28f);
}

// Rolling resistance slows a coasting cart by its coefficient × g; a drive
// loss (driveDampingRate) costs nothing while coasting, and while driving it
// caps the spin where the motor torque is used up: past it the wheel runs
// free, the drive never brakes.
TEST(WheelColliderTest, RollingResistanceSlowsACoastAndTheDriveFadesWithSpin) {
  struct Case {
    float rollingResistance;
    float driveDampingRate;
    float decel;  // m/s² while coasting from 8 m/s
  };
  for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{0.01f, 0.0f, 0.0981f}, Case{0.0f, 20.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.rollingResistance << " " << c.driveDampingRate);
    test::TestWorld t(kStep);
    Cart cart = makeCart(t.world());
    for (WheelCollider* w : cart.wheels) {
      w->wheelDampingRate = 0.0f;
      w->rollingResistance = c.rollingResistance;
      w->driveDampingRate = c.driveDampingRate;
    }
    t.runSeconds(1.0);
    cart.body->setVelocity({0.0f, 0.0f, 8.0f});
    t.runSeconds(0.5);
    const float v0 = cart.body->velocity().z;
    t.runSeconds(2.0);
    EXPECT_NEAR((v0 - cart.body->velocity().z) / 2.0f, c.decel, 0.03f);
  }
  // Driven by 100 N·m per rear wheel against a loss of 20 N·m per rad/s:
  // the spin settles near 5 rad/s (1.75 m/s), and a faster wheel is not braked.
  test::TestWorld t(kStep);
  Cart cart = makeCart(t.world());
  for (WheelCollider* w : cart.wheels) w->wheelDampingRate = 0.0f;
  for (int i : {2, 3}) {
    cart.wheels[static_cast<std::size_t>(i)]->driveDampingRate = 20.0f;
    cart.wheels[static_cast<std::size_t>(i)]->motorTorque = 100.0f;
  }
  t.runSeconds(8.0);
  EXPECT_NEAR(cart.body->velocity().z, 5.0f * 0.35f, 0.1f);
  cart.body->setVelocity({0.0f, 0.0f, 6.0f});
  t.runSeconds(0.5);
  const float v0 = cart.body->velocity().z;
  t.runSeconds(1.0);
  EXPECT_NEAR(cart.body->velocity().z, v0, 0.02f) << "the drive lets a faster wheel run free";
}

TEST(WheelColliderTest, MotorTorqueDrivesBothWaysAndRpmCarriesTheSign) {
  for (float torque : {400.0f, -400.0f}) {
    SCOPED_TRACE(torque);
    test::TestWorld t(kStep);
    Cart cart = makeCart(t.world());
    t.runSeconds(1.0);
    cart.wheels[2]->motorTorque = torque;
    cart.wheels[3]->motorTorque = torque;
    t.runSeconds(2.0);
    float v = cart.body->velocity().z;
    EXPECT_GT(v * torque, 0.0f);
    EXPECT_GT(std::fabs(v), 1.0f);
    float rolling = v / (2.0f * 3.14159265f * 0.35f) * 60.0f;
    EXPECT_GT(cart.wheels[2]->rpm() * torque, 0.0f);
    EXPECT_NEAR(cart.wheels[0]->rpm(), rolling, std::fabs(rolling) * 0.05f);  // undriven wheels roll
    EXPECT_NEAR(cart.body->velocity().x, 0.0f, 0.01f);
  }
}

TEST(WheelColliderTest, BrakesStopTheCartWithoutReversingIt) {
  test::TestWorld t(kStep);
  Cart cart = makeCart(t.world());
  t.runSeconds(1.0);
  cart.body->setVelocity({0, 0, 8});
  t.runSeconds(0.5);
  ASSERT_GT(cart.body->velocity().z, 6.0f);
  for (WheelCollider* w : cart.wheels) w->brakeTorque = 1500.0f;
  // Once stopped it may rock on its springs, but it never rolls back and no
  // wheel ever turns backwards.
  float stopZ = 0.0f, leastZAfterStop = 1e9f, lowestRpm = 1e9f;
  bool stopped = false;
  for (int i = 0; i < 200; ++i) {
    t.frame();
    float z = cart.body->position().z;
    if (!stopped && cart.body->velocity().z <= 0.01f) {
      stopped = true;
      stopZ = z;
    }
    if (stopped) leastZAfterStop = std::min(leastZAfterStop, z);
    for (WheelCollider* w : cart.wheels) lowestRpm = std::min(lowestRpm, w->rpm());
  }
  ASSERT_TRUE(stopped);
  EXPECT_LT(std::fabs(cart.body->velocity().z), 0.02f);
  EXPECT_GT(leastZAfterStop, stopZ - 0.03f);
  EXPECT_GE(lowestRpm, 0.0f);
  for (WheelCollider* w : cart.wheels) EXPECT_EQ(w->rpm(), 0.0f);
}

TEST(WheelColliderTest, GripFollowsTheStiffnessMultiplier) {
  struct Case {
    float stiffness;
    bool grips;
  };
  for (Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.stiffness);
    test::TestWorld t(kStep);
    Cart cart = makeCart(t.world());
    t.runSeconds(1.0);
    cart.body->setVelocity({3, 0, 0});
    for (WheelCollider* w : cart.wheels) w->sidewaysFriction.stiffness = c.stiffness;
    t.runSeconds(1.0);
    if (c.grips) {
      EXPECT_LT(std::fabs(cart.body->velocity().x), 0.1f);
    } else {
      EXPECT_GT(cart.body->velocity().x, 2.9f);
    }
  }
  // Without forward grip a driven wheel spins in place.
  test::TestWorld t(kStep);
  Cart cart = makeCart(t.world());
  t.runSeconds(1.0);
  cart.wheels[2]->forwardFriction.stiffness = 0.0f;
  cart.wheels[2]->motorTorque = 200.0f;
  t.runSeconds(1.0);
  EXPECT_NEAR(cart.body->velocity().z, 0.0f, 0.01f);
  EXPECT_GT(cart.wheels[2]->rpm(), 100.0f);
}

TEST(WheelColliderTest, WheelRaysSkipTheirOwnBodyAndMaskedLayers) {
  test::TestWorld t(kStep);
  World& w = t.world();
  Cart cart = makeCart(w);
  // A plate of the cart's own body right under the wheels, and a ragdoll-layer slab.
  GameObject* plate = test::makeObject(w, "Plate", {0, -0.2f, 0}, cart.body->gameObject());
  plate->addComponent<BoxCollider>()->size = {2.0f, 0.02f, 3.0f};
  plate->addComponent<BoxCollider>()->isTrigger = true;
  GameObject* slab = test::makeStaticBox(w, "RagdollSlab", {0, 0.2f, 0}, {3, 0.1f, 4});
  slab->setLayer(10);
  for (WheelCollider* wheel : cart.wheels) wheel->layerMask = ~(1u << 10);
  Physics::ignoreLayerCollision(0, 10);  // the slab only matters to the rays
  t.runSeconds(2.0);
  WheelHit hit;
  ASSERT_TRUE(cart.wheels[0]->getGroundHit(hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
}

}  // namespace
}  // namespace fw
