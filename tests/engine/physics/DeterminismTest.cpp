// The same scene fed the same inputs gives bit-identical trajectories, run
// after run: boxes tumbling onto obstacles and a driven, steered cart.
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Euler.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Builds a fresh world, runs 240 frames and returns six floats (position, angular velocity) for
// each of six bodies per frame: 36 values a frame, 8640 in total. The bodies' order is four
// crates, the flap, the cart. A failing index can be traced back: value 100 is frame 2, remainder
// 28, so body 4 (the flap), component 4, the y of its angular velocity.
std::vector<float> simulate() {
  test::TestWorld t(1.0 / 60.0);
  World& w = t.world();
  test::makeStaticBox(w, "Ground", {0, -0.5f, 0}, {100, 1, 100});
  test::makeStaticBox(w, "Block", {0, 0.5f, 3}, {2, 1, 1});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 4; ++i) {
    Rigidbody* rb = test::makeBodyBox(w, "Crate" + std::to_string(i), {0.3f * i, 2.0f + 1.1f * i, 3}, {1, 1, 1});
    rb->transform()->setRotation(Euler::toQuat({10.0f * i, 20.0f * i, 5.0f}));
    bodies.push_back(rb);
  }
  Rigidbody* flap = test::makeBodyBox(w, "Flap", {4, 3, 0}, {0.1f, 1, 1});
  flap->gameObject()->addComponent<HingeJoint>()->anchor = {0, 0.5f, 0};
  bodies.push_back(flap);

  GameObject* cart = test::makeObject(w, "Cart", {-5, 0.6f, 0});
  Rigidbody* cartBody = cart->addComponent<Rigidbody>();
  cartBody->mass = 150.0f;
  cartBody->interpolation = RigidbodyInterpolation::Interpolate;
  cartBody->setCenterOfMass({0, -0.2f, 0});
  std::vector<WheelCollider*> wheels;
  // Front pair first (z 0.8), so wheels 0 and 1 steer and 2 and 3 are driven.
  for (float z : {0.8f, -0.8f}) {
    for (float x : {-0.5f, 0.5f}) {
      GameObject* o = test::makeObject(w, "Wheel", {x, 0, z}, cart);
      WheelCollider* wheel = o->addComponent<WheelCollider>();
      wheel->radius = 0.3f;
      wheels.push_back(wheel);
    }
  }
  bodies.push_back(cartBody);

  std::vector<float> trace;
  for (int frame = 0; frame < 240; ++frame) {
    // Torque acts in frames 0 to 119 and steering from frame 61, so both overlap for 59 frames.
    wheels[2]->motorTorque = wheels[3]->motorTorque = frame < 120 ? 150.0f : 0.0f;
    wheels[0]->steerAngle = wheels[1]->steerAngle = frame > 60 ? 15.0f : 0.0f;
    if (frame == 30) bodies[0]->addForce({0, 0, 300}, ForceMode::Impulse);
    t.frame();
    for (Rigidbody* rb : bodies) {
      glm::vec3 p = rb->position();
      glm::vec3 v = rb->angularVelocity();
      trace.insert(trace.end(), {p.x, p.y, p.z, v.x, v.y, v.z});
    }
  }
  return trace;
}

TEST(DeterminismTest, SameInputsGiveBitIdenticalTrajectories) {
  std::vector<float> first = simulate();
  std::vector<float> second = simulate();
  ASSERT_EQ(first.size(), second.size());
  // Exact comparison, with no tolerance. The last six values belong to the cart, so size - 6 is
  // its final x; it starts at -5 and drives along z until steered.
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
  // And something happened: the cart drove off and turned.
  EXPECT_NE(first[first.size() - 6], -5.0f);
}

}  // namespace
}  // namespace fw
