// Physics components from scene files: fields read by name (including the
// wheel's spring and friction objects and an explicit centre of mass), bad
// values refused with their position, and copies of a jointed template that
// hold together on their own bodies.
#include <gtest/gtest.h>

#include "engine/physics/FixedJoint.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Loads one scene that leaves out some fields of its nested objects, so the test covers both the
// values given and the defaults kept beside them. ASSERT_TRUE stops the test before a missing
// component could be dereferenced.
TEST(SceneDataTest, PhysicsFieldsReadFromTheScene) {
  test::TestWorld t(0.02);
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[
    {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[40,1,40]}]},
    {"name":"Bike","position":[0,0.6,0],"layer":8,"components":[
        {"type":"Rigidbody","mass":80,"drag":0.5,"centerOfMass":[0,-0.3,0.1],"interpolation":1,"constraints":16},
        {"type":"BoxCollider","center":[0,0.4,0],"size":[0.3,0.3,1.2],"friction":0.2}],
     "children":[
        {"name":"coll_front_wheel","position":[0,0,0.6],"components":[{"type":"WheelCollider","radius":0.3,
           "suspensionSpring":{"spring":20000,"damper":1500},"sidewaysFriction":{"stiffness":0.4},"layerMask":-1}]}]}]})"));
  auto* rb = t.find("Bike")->getComponent<Rigidbody>();
  auto* wheel = t.find("Bike/coll_front_wheel")->getComponent<WheelCollider>();
  ASSERT_TRUE(rb && wheel);
  EXPECT_EQ(rb->mass, 80.0f);
  EXPECT_EQ(rb->drag, 0.5f);
  EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
  // The scene stores the constraint as the plain number 16, so this ties that number to
  // kFreezeRotationX; renumbering the flags would change what existing scenes mean.
  EXPECT_EQ(rb->constraints, RigidbodyConstraints::kFreezeRotationX);
  EXPECT_EQ(rb->centerOfMass(), glm::vec3(0, -0.3f, 0.1f));  // set, so not the collider's centre
  EXPECT_EQ(wheel->suspensionSpring.spring, 20000.0f);
  EXPECT_EQ(wheel->suspensionSpring.damper, 1500.0f);
  EXPECT_EQ(wheel->suspensionSpring.targetPosition, 0.5f);  // left out: the default
  EXPECT_EQ(wheel->sidewaysFriction.stiffness, 0.4f);
  // The scene sets just the stiffness, so reading the friction object must fill in over the
  // defaults rather than clear the other fields.
  EXPECT_EQ(wheel->sidewaysFriction.extremumSlip, 0.2f);
  // -1 in the scene stands for all 32 layer bits set.
  EXPECT_EQ(wheel->layerMask, 0xffffffffu);
  // The ground's top face is at -0.5 + 0.5 = 0 and the wheel centre starts at 0.6, twice its
  // radius, so contact depends on the suspension and on letting the world run.
  t.runSeconds(0.5);
  EXPECT_TRUE(wheel->isGrounded());
}

TEST(SceneDataTest, BadPhysicsValuesAreRefusedWithTheirPosition) {
  test::TestWorld t(0.02);
  EXPECT_FALSE(t.loadSceneText(R"({"objects":[{"name":"W","components":[
      {"type":"WheelCollider","suspensionSpring":{"sprung":1}}]}]})"));
  EXPECT_TRUE(t.log.contains("sprung"));
  EXPECT_FALSE(t.loadSceneText(R"({"objects":[{"name":"R","components":[
      {"type":"Rigidbody","centerOfMass":[0,1]}]}]})"));
  EXPECT_TRUE(t.log.contains("3 numbers"));
}

TEST(SceneDataTest, CopiesOfAJointedTemplateHoldOnTheirOwnBodies) {
  test::TestWorld t(0.02);
  World& w = t.world();
  GameObject* doll = test::makeObject(w, "Doll", {0, 5, 0});
  Rigidbody* hips = test::makeBodyBox(w, "Hips", {0, 0, 0}, {0.4f, 0.3f, 0.3f}, 10.0f);
  hips->transform()->setParent(doll->transform(), false);
  // With the hips held in place, the joint is what keeps the leg up: in one second of free fall it
  // would drop about 0.5 × 9.81 = 4.9 m, far outside the 0.02 m allowed below.
  hips->isKinematic = true;
  Rigidbody* leg = test::makeBodyBox(w, "Leg", {0, -0.5f, 0}, {0.2f, 0.6f, 0.2f}, 5.0f);
  leg->transform()->setParent(hips->transform(), false);
  auto* joint = leg->gameObject()->addComponent<FixedJoint>();
  joint->connectedBody = hips;
  joint->anchor = {0, 0.3f, 0};

  GameObject* copy = w.instantiate(doll, glm::vec3(3, 5, 0), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(copy);
  t.runSeconds(1.0);
  auto* copiedJoint = copy->transform()->find("Hips/Leg")->gameObject()->getComponent<FixedJoint>();
  ASSERT_TRUE(copiedJoint);
  // The reference must be redirected to the hips inside the copy. Left pointing at the template,
  // it would tie this leg to a body 3 m away.
  EXPECT_EQ(copiedJoint->connectedBody.get(), copy->transform()->find("Hips")->gameObject()->getComponent<Rigidbody>());
  EXPECT_TRUE(copiedJoint->isActive());
  EXPECT_EQ(w.system<PhysicsWorld>()->jointCount(), 2u);
  Rigidbody* copiedLeg = copy->transform()->find("Hips/Leg")->gameObject()->getComponent<Rigidbody>();
  // The copy's root is at (3, 5, 0) and the leg hangs 0.5 below the hips, which gives y = 4.5.
  EXPECT_LT(glm::length(copiedLeg->position() - glm::vec3(3, 4.5f, 0)), 0.02f);
  EXPECT_LT(glm::length(leg->position() - glm::vec3(0, 4.5f, 0)), 0.02f);
}

TEST(SceneDataTest, ScaleAndHeightfieldsShapeWhatRaysHit) {
  test::TestWorld t(0.02);
  World& w = t.world();
  GameObject* wide = test::makeStaticBox(w, "Wide", {0, 0, 0}, {1, 1, 1});
  wide->transform()->setLocalScale({4, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({10, 0, 0}, {-1, 0, 0}, hit));
  // The unit box scaled by 4 reaches 4 / 2 = 2 along x; after the rescale below it must reach 2 /
  // 2 = 1.
  EXPECT_NEAR(hit.point.x, 2.0f, 1e-3f);
  wide->transform()->setLocalScale({2, 1, 1});
  t.frame();
  ASSERT_TRUE(Physics::raycast({10, 0, 0}, {-1, 0, 0}, hit));
  EXPECT_NEAR(hit.point.x, 1.0f, 1e-3f);

  // 3 × 3 samples 2 m apart with a 1.5 m bump in the middle, sample (0, 0) at the origin.
  GameObject* hill = test::makeObject(w, "Hill", {20, 0, 20});
  // The fifth of the nine heights is the middle sample, one 2 m step from the origin on both axes,
  // so the peak stands at x = z = 20 + 2 = 22.
  hill->addComponent<HeightfieldCollider>()->setHeights({0, 0, 0, 0, 1.5f, 0, 0, 0, 0}, 3, 3, 2.0f);
  ASSERT_TRUE(Physics::raycast({22, 10, 22}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  // This is 0.1 m from the flat edge at x = 20. Whichever way the cell is split into triangles,
  // the surface there is at most 1.5 × 0.1 / 2 = 0.075 high.
  ASSERT_TRUE(Physics::raycast({20.1f, 10, 23.9f}, {0, -1, 0}, hit));
  EXPECT_LT(hit.point.y, 0.2f);
  // Half a metre before sample (0, 0), so a field centred on its object would wrongly be hit here.
  EXPECT_FALSE(Physics::raycast({19.5f, 10, 20.5f}, {0, -1, 0}, 100.0f));
}

}  // namespace
}  // namespace fw
