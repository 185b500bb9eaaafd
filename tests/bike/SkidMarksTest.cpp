// Skid marks and the full-suspension bicycle's rear shock: marks only under
// a sliding wheel, pointing back along the path, each with its own material
// that fades and goes with it after 3 s; the template never laid, faded or
// destroyed; the shock aligned between its mounts with its coil following
// the swing arm.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "bike/rear_suspensionAmmo.h"
#include "bike/skidMarks.h"
#include "bike/skidMarksDestroy.h"
#include "engine/math/Euler.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

constexpr const char* kMarkName = "skidMark(Clone)";

std::vector<GameObject*> laidMarks(TestWorld& t) {
  std::vector<GameObject*> out;
  t.world().forEachObject([&](GameObject& o) {
    if (o.name() == kMarkName && !o.isDestroyPending()) out.push_back(&o);
  });
  return out;
}

skidMarks& marksOf(BikeRig& r) { return *r.bike.getComponent<skidMarks>(); }

TEST(SkidMarksTest, EveryBicycleCarriesAnInactiveTemplate) {
  for (const char* bicycle : {"Bicycle_MTB", "Bicycle_FullSuspension", "Bicycle_BMX", "Bicycle_Road"}) {
    SCOPED_TRACE(bicycle);
    BikeRig r(bicycle);
    skidMarks& m = marksOf(r);
    ASSERT_TRUE(m.skidMarkDecal);
    GameObject& decal = *m.skidMarkDecal->gameObject();
    EXPECT_FALSE(decal.activeSelf()) << "the template is never drawn";
    EXPECT_NE(decal.getComponent<skidMarksDestroy>(), nullptr);
    EXPECT_NE(decal.getComponent<MeshRenderer>(), nullptr);
    EXPECT_FALSE(r.t.log.contains("CONFIG")) << r.t.log.joined();
  }
}

// The bicycle's own step switched off: the test sets speed, rear stiffness
// and front torque, and moves the body along +z (or not) each step.
TEST(SkidMarksTest, MarksOnlyWhileAWheelSlidesAtSpeed) {
  BikeRig r;
  r.seconds(0.5);  // settled on the ground
  r.bike.setEnabled(false);
  ASSERT_TRUE(r.rear.isGrounded() && r.front.isGrounded());
  const float full = r.bike.frontBrakePower;
  struct Row {
    const char* what;
    float kmh, rearStiffness, frontTorque;
    bool moving;
    int newMarks;  // over 5 steps
  };
  const Row rows[] = {
      {"rolling, gripping", 10, 1.0f, 0, true, 0},
      {"first slide: no previous mark for the first step", 10, 0.4f, 0, true, 4},
      {"rear slides on", 10, 0.4f, 0, true, 5},
      // The first step still sees the contact of the last move; then the
      // path has zero length and no mark is laid (no NaN rotation).
      {"standing on the spot: zero path, skipped", 10, 0.4f, 0, false, 1},
      {"exactly 1 km/h", 1, 0.4f, 0, true, 0},
      {"rear stiffness 0.5: grips", 10, 0.5f, 0, true, 0},
      {"front torque 5 below full: no marks", 10, 1.0f, full - 5, true, 0},
      {"full front brake", 10, 1.0f, full, true, 5},
  };
  int before = 0;
  auto ride = [&](const Row& row) {
    SCOPED_TRACE(row.what);
    for (int i = 0; i < 5; ++i) {
      r.bike.bikeSpeed = row.kmh;
      r.rear.sidewaysFriction.stiffness = row.rearStiffness;
      r.front.brakeTorque = row.frontTorque;
      if (row.moving) r.rb.setPosition(r.rb.position() + glm::vec3(0.0f, 0.0f, 0.05f));
      r.rb.setVelocity(glm::vec3(0.0f));
      r.steps(1);
    }
    EXPECT_EQ(marksOf(r).marksLaid() - before, row.newMarks);
    before = marksOf(r).marksLaid();
  };
  for (const Row& row : rows) ride(row);
  for (GameObject* mark : laidMarks(r.t)) {
    const glm::quat q = mark->transform()->rotation();
    ASSERT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
    const glm::vec3 forward = q * kVecForward;
    EXPECT_LT(forward.z, -0.99f) << "each mark points back along the path";
    const float scale = mark->transform()->localScale().x;
    EXPECT_TRUE(std::fabs(scale - 1.0f) < 1e-5f || std::fabs(scale - skidMarks::kFrontMarkScale) < 1e-5f) << scale;
  }
  // Both wheels share the previous position: one mark per wheel per step.
  ride({"both wheels", 10, 0.4f, full, true, 10});

  // A path straight up (the bicycle lifted on the spot, its wheel still
  // reading a ground hit) has no heading: skipped, no NaN.
  r.bike.coll_frontWheel->brakeTorque = 0.0f;
  r.steps(1);
  const int beforeLift = marksOf(r).marksLaid();
  marksOf(r).lastSkidMarkPos += glm::vec3(0.0f, 0.5f, 0.0f);
  r.bike.bikeSpeed = 10;
  r.rear.sidewaysFriction.stiffness = 0.4f;
  r.front.brakeTorque = 0;
  r.rb.setVelocity(glm::vec3(0.0f));
  r.steps(1);
  EXPECT_EQ(marksOf(r).marksLaid(), beforeLift) << "vertical path skipped";
  for (GameObject* mark : laidMarks(r.t)) {
    const glm::quat q = mark->transform()->rotation();
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.w));
  }
}

TEST(SkidMarksTest, ARealRearBrakeSlideLeavesMarksThatFadeAndGo) {
  BikeRig r;
  ASSERT_TRUE(r.rideUpTo(20.0f));
  EXPECT_EQ(marksOf(r).marksLaid(), 0) << "no marks while pedalling";
  r.hub.Vertical = 0.0f;
  r.hub.rearBrakeOn = true;
  ASSERT_TRUE(r.stepUntil([&] { return marksOf(r).marksLaid() > 5; }, 2.0));
  std::vector<GameObject*> marks = laidMarks(r.t);
  ASSERT_FALSE(marks.empty());
  GameObject& first = *marks.front();
  WheelHit hit;
  ASSERT_TRUE(r.rear.getGroundHit(hit));
  EXPECT_NEAR(first.transform()->position().y, hit.point.y + skidMarks::kMarkLift, 0.02f);
  const Ref<GameObject> firstRef(&first);
  std::weak_ptr<Material> material = first.getComponent<skidMarksDestroy>()->skidMat;
  ASSERT_FALSE(material.expired());
  const GameObject& decal = *marksOf(r).skidMarkDecal->gameObject();
  EXPECT_NE(material.lock(), decal.getComponent<MeshRenderer>()->sharedMaterial()) << "its own instance";
  const float templateAlpha = decal.getComponent<MeshRenderer>()->sharedMaterial()->color.a;
  EXPECT_LT(material.lock()->color.a, templateAlpha) << "already fading";

  r.hub.rearBrakeOn = false;
  r.seconds(3.2);
  EXPECT_FALSE(firstRef) << "removed 3 s after it was laid";
  EXPECT_TRUE(material.expired()) << "its material went with it";
  EXPECT_TRUE(laidMarks(r.t).empty());
  EXPECT_TRUE(marksOf(r).skidMarkDecal) << "the template stays";
  EXPECT_FLOAT_EQ(decal.getComponent<MeshRenderer>()->sharedMaterial()->color.a, templateAlpha);
}

TEST(SkidMarksTest, FullFrontBrakeLaysSmallerMarks) {
  BikeRig r;
  ASSERT_TRUE(r.rideUpTo(20.0f));
  r.hub.Vertical = -1.0f;
  ASSERT_TRUE(r.stepUntil([&] { return marksOf(r).marksLaid() > 3; }, 2.0));
  bool small = false;
  for (GameObject* mark : laidMarks(r.t)) {
    small = small || std::fabs(mark->transform()->localScale().x - skidMarks::kFrontMarkScale) < 1e-5f;
  }
  EXPECT_TRUE(small);
}

// One mark's fade at 60 frames per second, and a template left active in a
// scene: it is never laid, so it neither fades nor destroys itself.
TEST(SkidMarksTest, AMarkLosesAlphaEachFrameAndGoesAfterThreeSeconds) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Mark", "components": [
      {"type": "MeshRenderer", "mesh": "box", "material": {"shader": "Unlit", "color": "#000000c0"}},
      {"type": "skidMarksDestroy"}]}]})"));
  GameObject& templ = *t.find("Mark");
  const float a0 = templ.getComponent<MeshRenderer>()->sharedMaterial()->color.a;
  GameObject* copy = t.world().instantiate(&templ, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  copy->getComponent<skidMarksDestroy>()->laid = true;
  const Ref<GameObject> mark(copy);
  std::weak_ptr<Material> material;
  t.frame();
  material = copy->getComponent<skidMarksDestroy>()->skidMat;
  t.frame(169);
  ASSERT_TRUE(mark);
  EXPECT_NEAR(material.lock()->color.a, a0 - 0.170f, 0.0015f);
  t.frame(15);
  EXPECT_FALSE(mark);
  EXPECT_TRUE(material.expired());
  t.runSeconds(4.0);
  ASSERT_NE(t.find("Mark"), nullptr) << "the template is never destroyed";
  EXPECT_FLOAT_EQ(templ.getComponent<MeshRenderer>()->sharedMaterial()->color.a, a0);
}

TEST(RearShockTest, SpringScaleFollowsTheSwingArm) {
  BikeRig r("Bicycle_FullSuspension");
  auto* shock = r.t.world().findObjectOfType<rear_suspensionAmmo>();
  ASSERT_NE(shock, nullptr);
  r.bike.setEnabled(false);  // the test turns the arm itself
  Transform& arm = *shock->pendulumAngle;
  struct Row {
    float qx, scaleY;
  };
  for (Row row : {Row{0.1f, 0.0f}, Row{0.0f, 0.5f}, Row{-0.1f, 1.0f}}) {
    SCOPED_TRACE(row.qx);
    arm.setLocalRotation(glm::quat(std::sqrt(1.0f - row.qx * row.qx), row.qx, 0.0f, 0.0f));
    r.t.frame();
    EXPECT_NEAR(shock->ammoSpring->localScale().y, row.scaleY, 1e-5f);
    EXPECT_FLOAT_EQ(shock->ammoSpring->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(shock->ammoSpring->localScale().z, 1.0f);
  }
}

// Through the arm's travel (wheel fully up to fully hanging) the shock points
// at its eye on the arm and the coil is longer at extension.
TEST(RearShockTest, ShockStaysAlignedAtFullCompressionAndExtension) {
  BikeRig r("Bicycle_FullSuspension");
  auto* shock = r.t.world().findObjectOfType<rear_suspensionAmmo>();
  ASSERT_NE(shock, nullptr);
  r.bike.setEnabled(false);
  Transform& arm = *shock->pendulumAngle;
  float compressed = 0.0f, extended = 0.0f;
  for (float pitch : {-8.0f, -18.0f}) {  // degrees: wheel fully up, wheel hanging
    SCOPED_TRACE(pitch);
    arm.setLocalEulerAngles(glm::vec3(pitch, 0.0f, 0.0f));
    r.t.frame();
    const glm::vec3 toEye = shock->target->position() - shock->transform()->position();
    EXPECT_GT(glm::dot(glm::normalize(toEye), shock->transform()->forward()), 0.9999f);
    (pitch > -10.0f ? compressed : extended) = shock->ammoSpring->localScale().y;
    // The coil's far end lies near the eye: the spring spans the mounts.
    const float coilLength = 0.21f * shock->ammoSpring->localScale().y;
    EXPECT_NEAR(coilLength, glm::length(toEye), 0.03f);
  }
  EXPECT_GT(extended, compressed + 0.3f);
}

}  // namespace
}  // namespace fw::test
