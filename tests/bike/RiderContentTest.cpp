// The rider's data as tools/rider/make_rider writes it: the controllers load
// with the layers and parameters the rider code drives, and the skeleton, the
// ragdoll and the mounted rider agree on the bones the ragdoll copies.
#include <gtest/gtest.h>

#include "bike/biker_logic_mecanim.h"
#include "engine/animation/AnimationAssets.h"
#include "engine/core/World.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// Paths start below the root object, so the same string finds a bone in the rider and in the
// ragdoll. Of the eleven bones the hips are the free body, and the other ten each hang from a body
// above by one joint. A bone renamed or moved in the hierarchy has to change here too.
constexpr const char* kRagdollBones[] = {
    "root/Hips",
    "root/Hips/Spine/Chest",
    "root/Hips/Spine/Chest/Neck/Head",
    "root/Hips/Spine/Chest/lShoulder/lArm",
    "root/Hips/Spine/Chest/lShoulder/lArm/lForearm",
    "root/Hips/Spine/Chest/rShoulder/rArm",
    "root/Hips/Spine/Chest/rShoulder/rArm/rForearm",
    "root/Hips/lUpperLeg",
    "root/Hips/lUpperLeg/lLeg",
    "root/Hips/rUpperLeg",
    "root/Hips/rUpperLeg/rLeg",
};

TEST(RiderContent, TheControllersLoadWithWhatTheRiderDrives) {
  auto rider = AnimationAssets::controller(Content::path("animation/rider/rider.controller.json"));
  ASSERT_NE(rider, nullptr);
  ASSERT_EQ(rider->layers.size(), 4u);
  // The rider code addresses layers by fixed index, so the position of a layer in the controller
  // matters as well as its name. Reordering the layers without changing the constants fails here.
  EXPECT_EQ(rider->findLayer("Reverse"), biker_logic_mecanim::kReverseLayer);
  EXPECT_EQ(rider->findLayer("FootDown"), biker_logic_mecanim::kFootDownLayer);
  for (const char* p : {"lean", "moveAlong", "reverseSpeed", "bunnyHop", "manual", "backflip360", "rightflip180"}) {
    // A missing parameter gives a negative index, and 0 is a valid one, hence the comparison with
    // 0.
    EXPECT_GE(rider->findParameter(p), 0) << p;
  }
  auto bystander = AnimationAssets::controller(Content::path("animation/rider/bystander.controller.json"));
  ASSERT_NE(bystander, nullptr);
  EXPECT_GE(bystander->findParameter("celebrate"), 0);
}

TEST(RiderContent, RiderAndRagdollShareTheRagdollsBones) {
  TestWorld t;
  // Checks the templates themselves without loading a scene, so the values are those in the data,
  // before any frame has animated or moved a bone.
  TemplateLibrary& lib = t.world().scenes().templates();
  GameObject* rider = lib.get("Rider");
  GameObject* ragdoll = lib.get("Ragdoll");
  ASSERT_NE(rider, nullptr);
  ASSERT_NE(ragdoll, nullptr);
  EXPECT_EQ(ragdoll->name(), "char_ragDoll");
  EXPECT_TRUE(ragdoll->compareTag("Ragdoll"));
  for (const char* bone : kRagdollBones) {
    SCOPED_TRACE(bone);
    Transform* r = rider->transform()->find(bone);
    Transform* d = ragdoll->transform()->find(bone);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(d, nullptr);
    // Exact equality on purpose: both skeletons must have the same bone offsets, or a ragdoll
    // given the rider's pose would have limbs of another length.
    EXPECT_EQ(r->localPosition(), d->localPosition());
    EXPECT_NE(d->gameObject()->getComponent<Rigidbody>(), nullptr);
    // The hips are the topmost body, so there is nothing above for them to be joined to.
    if (std::string(bone) != "root/Hips") {
      const bool joined =
          d->gameObject()->getComponent<HingeJoint>() || d->gameObject()->getComponent<ConeTwistJoint>();
      EXPECT_TRUE(joined) << "joined to the body above";
    }
  }
  // The loop has found a body on each listed bone, so a total of eleven also proves that no body
  // sits outside the list. The argument true counts inactive objects too.
  EXPECT_EQ(ragdoll->getComponentsInChildren<Rigidbody>(true).size(), 11u);
  // The knees and elbows are hinges, the rest cone-twist joints.
  EXPECT_EQ(ragdoll->getComponentsInChildren<HingeJoint>(true).size(), 4u);
  // Chest, head, two upper arms and two upper legs make six. With the four hinges that is ten
  // joints for eleven bodies, one fewer than the bodies because the hips have none.
  EXPECT_EQ(ragdoll->getComponentsInChildren<ConeTwistJoint>(true).size(), 6u);
}

TEST(RiderContent, EveryBicycleCarriesAWiredRider) {
  for (const char* bicycle : {"Bicycle_MTB", "Bicycle_FullSuspension", "Bicycle_BMX", "Bicycle_Road"}) {
    SCOPED_TRACE(bicycle);
    TestWorld t;
    GameObject* bike = t.world().scenes().templates().get(bicycle);
    ASSERT_NE(bike, nullptr);
    // Searches below the bicycle, inactive children included, so a rider that is switched off in
    // the template is still found.
    biker_logic_mecanim* rider = bike->getComponentInChildren<biker_logic_mecanim>(true);
    ASSERT_NE(rider, nullptr);
    EXPECT_TRUE(rider->gameObject()->compareTag("Character"));
    EXPECT_TRUE(rider->IK_leftHandTarget && rider->IK_rightHandTarget && rider->IK_leftLegTarget &&
                rider->IK_rightLegTarget);
    EXPECT_TRUE(rider->fakeCharPhysJoint && rider->camPoint && rider->ragDoll);
    // The reference must resolve to the root of this same template. If it named another bicycle,
    // the rider would follow that one's crashes.
    EXPECT_EQ(rider->bikeRideOn.get(), bike);
  }
}

}  // namespace
}  // namespace fw::test
