// Contact callbacks: triggers report to both sides and never push; solid
// contacts report enter/exit with their contact points to both sides and to
// the body's object of a child collider; a collider that goes away leaves the
// other side an exit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using test::kStep;
using Events = std::vector<std::string>;

// The zone spans y 1.5..2.5, so a ball of radius 0.25 touches it from centre height 2.75 down to
// 1.25. Falling from 4, that is about step 25 to step 37, well inside the 60 steps. The final drop
// is 9.81 · 0.0004 · 60 · 61 / 2 ≈ 7.18 m, which a push from the zone would change.
TEST(ContactTest, TriggerReportsToBothSidesAndNeverPushes) {
  test::TestWorld t(kStep);
  World& w = t.world();
  GameObject* zone = test::makeStaticBox(w, "Zone", {0, 2, 0}, {4, 1, 4});
  zone->getComponent<BoxCollider>()->isTrigger = true;
  GameObject* ball = test::makeObject(w, "Ball", {0, 4, 0});
  ball->addComponent<SphereCollider>()->radius = 0.25f;
  Rigidbody* rb = ball->addComponent<Rigidbody>();
  rb->angularDrag = 0.0f;
  test::ContactLog* zoneLog = test::logContacts(zone);
  test::ContactLog* ballLog = test::logContacts(ball);

  const int steps = 60;  // 1.2 s: through the zone (y 2.5..1.5) and out below
  t.frame(steps);
  EXPECT_EQ(zoneLog->events, (Events{"triggerEnter:Ball", "triggerExit:Ball"}));
  EXPECT_EQ(ballLog->events, (Events{"triggerEnter:Zone", "triggerExit:Zone"}));
  // Untouched free fall: y = 4 − g·dt²·n(n+1)/2, no sideways drift.
  float drop = 9.81f * static_cast<float>(kStep * kStep) * steps * (steps + 1) / 2.0f;
  EXPECT_NEAR(rb->position().y, 4.0f - drop, 1e-3f);
  EXPECT_EQ(rb->position().x, 0.0f);
  EXPECT_EQ(rb->position().z, 0.0f);
}

// The box's base starts at 1.5 and the ground's top is at 0.5, so it falls 1 m in about 0.45 s and
// rests for the remaining second. Resting contact must add no further enter events.
TEST(ContactTest, CollisionEnterAndExitCarryTheOtherSideAndItsContacts) {
  test::TestWorld t(kStep);
  World& w = t.world();
  GameObject* ground = test::makeStaticBox(w, "Ground", {0, 0, 0}, {10, 1, 10});
  Rigidbody* rb = test::makeBodyBox(w, "Box", {0, 2, 0}, {1, 1, 1});
  test::ContactLog* groundLog = test::logContacts(ground);
  test::ContactLog* boxLog = test::logContacts(rb->gameObject());

  t.runSeconds(1.5);
  // Fatal checks, because the lines below index the first recorded collision.
  ASSERT_EQ(boxLog->events, (Events{"collisionEnter:Ground"}));
  ASSERT_EQ(groundLog->events, (Events{"collisionEnter:Box"}));
  // References into the logs' vectors: the exit below appends to the same vectors and may
  // reallocate them, so these must not be used after the box is moved.
  const Collision& onBox = boxLog->collisions[0];
  const Collision& onGround = groundLog->collisions[0];
  EXPECT_GE(onBox.contactCount, 1);
  EXPECT_EQ(onBox.contactCount, onGround.contactCount);
  EXPECT_EQ(static_cast<int>(onBox.contacts.size()), onBox.contactCount);
  EXPECT_EQ(onBox.collider.get(), ground->getComponent<BoxCollider>());
  EXPECT_FALSE(onBox.rigidbody);  // the ground is static
  EXPECT_EQ(onGround.rigidbody.get(), rb);
  EXPECT_EQ(onGround.thisCollider.get(), ground->getComponent<BoxCollider>());
  EXPECT_GT(onBox.contacts[0].normal.y, 0.9f);  // pushes the box up
  EXPECT_LT(onGround.contacts[0].normal.y, -0.9f);
  EXPECT_LT(onBox.relativeVelocity.y, -3.0f);  // it came down at about √(2·g·1) m/s
  EXPECT_GT(onGround.relativeVelocity.y, 3.0f);

  // Lifts the base to 4.5, clear of the ground; the exit is then recorded with no contact points.
  rb->transform()->setPosition({0, 5, 0});
  t.frame(2);
  EXPECT_EQ(boxLog->events, (Events{"collisionEnter:Ground", "collisionExit:Ground"}));
  EXPECT_EQ(groundLog->events, (Events{"collisionEnter:Box", "collisionExit:Box"}));
  EXPECT_EQ(boxLog->collisions.back().contactCount, 0);
}

// The cart has a body but no collider of its own, and the bumper has the reverse, so the contact
// is made by the bumper's shape and moves the cart's body. The ground sees the bumper as the
// touching object and the cart's body as the rigidbody.
TEST(ContactTest, ChildColliderReportsToItselfAndToTheBodysObject) {
  test::TestWorld t(kStep);
  World& w = t.world();
  GameObject* ground = test::makeStaticBox(w, "Ground", {0, 0, 0}, {10, 1, 10});
  GameObject* cart = test::makeObject(w, "Cart", {0, 2, 0});
  Rigidbody* rb = cart->addComponent<Rigidbody>();
  // The position is local to the cart: the bumper's centre is 0.5 below it and its base 0.75
  // below.
  GameObject* bumper = test::makeObject(w, "Bumper", {0, -0.5f, 0}, cart);
  bumper->addComponent<BoxCollider>()->size = {1, 0.5f, 1};
  test::ContactLog* cartLog = test::logContacts(cart);
  test::ContactLog* bumperLog = test::logContacts(bumper);
  test::ContactLog* groundLog = test::logContacts(ground);

  t.runSeconds(1.5);
  EXPECT_EQ(cartLog->events, (Events{"collisionEnter:Ground"}));
  EXPECT_EQ(bumperLog->events, (Events{"collisionEnter:Ground"}));
  ASSERT_EQ(groundLog->events, (Events{"collisionEnter:Bumper"}));
  EXPECT_EQ(groundLog->collisions[0].rigidbody.get(), rb);
  EXPECT_EQ(bumper->getComponent<BoxCollider>()->attachedRigidbody().get(), rb);
  EXPECT_FALSE(ground->getComponent<BoxCollider>()->attachedRigidbody());
  // The child shape holds the body up: its base rests on the ground's top.
  EXPECT_NEAR(rb->position().y, 0.5f + 0.5f + 0.25f, 0.02f);
}

// Gravity is off so that the crate stays inside the zone, and the exit can come from the disabled
// collider alone.
TEST(ContactTest, DisablingAColliderGivesTheOtherSideItsExit) {
  test::TestWorld t(kStep);
  World& w = t.world();
  GameObject* zone = test::makeStaticBox(w, "Zone", {0, 0, 0}, {4, 4, 4});
  zone->getComponent<BoxCollider>()->isTrigger = true;
  Rigidbody* rb = test::makeBodyBox(w, "Crate", {0, 0, 0}, {1, 1, 1});
  rb->useGravity = false;
  test::ContactLog* zoneLog = test::logContacts(zone);
  test::ContactLog* crateLog = test::logContacts(rb->gameObject());
  t.frame(3);
  ASSERT_EQ(zoneLog->events, (Events{"triggerEnter:Crate"}));
  rb->gameObject()->getComponent<BoxCollider>()->setEnabled(false);
  t.frame(2);
  EXPECT_EQ(zoneLog->events, (Events{"triggerEnter:Crate", "triggerExit:Crate"}));
  EXPECT_EQ(crateLog->events, (Events{"triggerEnter:Zone"}));  // a disabled collider hears nothing
}

// A hook that throws is logged and the other side still hears its callback.
struct ThrowingListener : Component {
  void onCollisionEnter(const Collision&) override { throw ConfigurationError("listener broke"); }
  static void describe(Reflect<ThrowingListener>&) {}
};

// The listener sits on the same object as the box's log, so the check covers both a sibling
// component and the other side of the contact. From 1.2 the base is 0.2 m above the ground and
// lands after about 0.2 s of the 0.5 s run.
TEST(ContactTest, AThrowingHookIsLoggedAndTheOthersStillRun) {
  // Registered before addComponent creates one, as logContacts does for its own type.
  TypeRegistry::instance().add<ThrowingListener>("PhysicsTestThrowingListener");
  test::TestWorld t(kStep);
  World& w = t.world();
  GameObject* ground = test::makeStaticBox(w, "Ground", {0, 0, 0}, {10, 1, 10});
  Rigidbody* rb = test::makeBodyBox(w, "Box", {0, 1.2f, 0}, {1, 1, 1});
  rb->gameObject()->addComponent<ThrowingListener>();
  test::ContactLog* boxLog = test::logContacts(rb->gameObject());
  test::ContactLog* groundLog = test::logContacts(ground);
  t.runSeconds(0.5);
  EXPECT_TRUE(t.log.contains("listener broke", "GAME"));
  EXPECT_EQ(boxLog->events, (Events{"collisionEnter:Ground"}));
  EXPECT_EQ(groundLog->events, (Events{"collisionEnter:Box"}));
}

}  // namespace
}  // namespace fw
