// The bicycle kit's own scenes as shipped: the menu's selectors start their
// rides, Escape comes back, every ride has its hub, rig and bicycle, and the
// touch ride's sticks and buttons reach the hub.
#include <string>

#include <gtest/gtest.h>

#include "bike/camSwitcher.h"
#include "bike/controlHub.h"
#include "bike/toMainMenu.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// Returns the name by value, so the result outlives a scene change made by a later frame.
std::string active(TestWorld& t) { return t.world().scenes().activeScene().name; }

// Drives the menu through queued input rather than by calling the selector, so the click has to
// travel from screen position to object to scene load. Each queued event takes effect in the frame
// that follows it.
TEST(KitScenes, MenuClickRidesAndEscapeReturns) {
  TestWorld t;
  ASSERT_TRUE(t.loadScene("Zeltra_MainMenu")) << t.world().scenes().lastError();
  t.frame();
  GameObject* selector = t.find("dirtBike_Selector");
  ASSERT_NE(selector, nullptr);
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  // Aims 0.75 above the selector's origin in its own space, then projects that point to the
  // screen. A z of zero or less would mean the point is not in front of the camera, and x and y
  // would then be no place to click.
  const glm::vec3 screen = camera->worldToScreenPoint(selector->transform()->transformPoint({0, 0.75f, 0}));
  ASSERT_GT(screen.z, 0.0f);
  ASSERT_TRUE(screen.x > 0 && screen.x < 1920 && screen.y > 0 && screen.y < 1080) << "selector off screen";
  t.input().queueMouseMove({screen.x, screen.y});
  t.input().queueMouseButtonDown(0);
  t.frame();
  ASSERT_EQ(active(t), "Zeltra_bicycle_MTB") << t.world().scenes().lastError();
  // The button is still down while the ride loads and is let go only afterwards, so the ride also
  // has to cope with a release whose press belonged to the menu.
  t.input().queueMouseButtonUp(0);
  t.runSeconds(1.0);
  EXPECT_EQ(t.world().faultCount(), 0u);

  ASSERT_TRUE(t.input().queueKeyDown("escape"));
  t.frame();
  EXPECT_EQ(active(t), toMainMenu::kMenuScene);
  t.input().queueKeyUp("escape");
  t.frame();
}

TEST(KitScenes, EveryRideHasItsHubRigAndBicycle) {
  struct Ride {
    const char* scene;
    const char* bicycle;
  };
  for (const Ride& r :
       {Ride{"Zeltra_bicycle_MTB", "Bicycle_MTB"}, Ride{"Zeltra_bicycle_FullSuspension", "Bicycle_FullSuspension"},
        Ride{"Zeltra_bicycle_mobile", "Bicycle_MTB"}}) {
    // A new world for each ride keeps the searches by name and Camera::main() from meeting objects
    // of the ride before.
    TestWorld t;
    ASSERT_TRUE(t.loadScene(r.scene)) << t.world().scenes().lastError();
    t.runSeconds(2.0);
    GameObject* hub = t.find("gameScenario");
    ASSERT_NE(hub, nullptr) << r.scene;
    EXPECT_NE(hub->getComponent<controlHub>(), nullptr) << r.scene;
    GameObject* rigObject = t.find("CamSwitch");
    ASSERT_NE(rigObject, nullptr) << r.scene;
    camSwitcher* rig = rigObject->getComponent<camSwitcher>();
    ASSERT_NE(rig, nullptr) << r.scene;
    GameObject* bicycle = t.find(r.bicycle);
    ASSERT_NE(bicycle, nullptr) << r.scene;
    EXPECT_EQ(rig->cameraTarget.get(), bicycle->transform()) << r.scene;
    EXPECT_EQ(Camera::main(), rig->backCamera.get()) << r.scene;
    // The celebration: first child of the rig's first child, waiting switched off.
    Transform* celebration = rigObject->transform()->child(0)->child(0);
    EXPECT_EQ(celebration->gameObject()->name(), "Celebration");
    EXPECT_FALSE(celebration->gameObject()->activeSelf());
    // The bicycle stands on its wheels after two seconds, the camera behind it.
    EXPECT_GT(bicycle->transform()->up().y, 0.95f) << r.scene;
    // Measured along world z, so this holds only while the bicycle still faces +z, as it does when
    // left standing without input.
    const glm::vec3 gap = bicycle->transform()->position() - rig->backCamera->transform()->position();
    EXPECT_GT(gap.z, 2.5f) << r.scene;
    EXPECT_EQ(t.world().faultCount(), 0u) << r.scene;
  }
}

TEST(KitScenes, TouchRideSticksAndButtonsReachTheHub) {
  TestWorld t;
  ASSERT_TRUE(t.loadScene("Zeltra_bicycle_mobile")) << t.world().scenes().lastError();
  t.frame();
  controlHub* hub = t.find("gameScenario")->getComponent<controlHub>();
  ASSERT_NE(hub, nullptr);

  // Right stick (1590..1870 × 40..320 on a 1920 × 1080 screen): press its
  // knob, drag up: pedal.
  t.input().queueTouchBegin(0, {1730, 180});
  // The press gets a frame of its own, so the stick sees the finger on its knob before the drag.
  // The knob rests at the centre (1730, 180) and the half size is 140, so dragging 120 up gives
  // 120 / 140 = 0.857.
  t.frame();
  t.input().queueTouchMove(0, {1730, 300});
  t.frame();
  EXPECT_NEAR(hub->Vertical, 120.0f / 140.0f, 0.02f);
  EXPECT_NEAR(hub->Horizontal, 0.0f, 0.02f);
  // Left stick (50..350 × 14..164), a second finger dragged right: lean right.
  t.input().queueTouchBegin(1, {200, 89});
  t.frame();
  t.input().queueTouchMove(1, {320, 89});
  t.frame();
  EXPECT_NEAR(hub->HorizontalMassShift, 120.0f / 150.0f, 0.02f);
  t.input().queueTouchEnd(1, {320, 89});
  t.input().queueTouchEnd(0, {1730, 300});
  t.frame();

  struct Press {
    const char* button;
    glm::vec2 at;
    // A pointer to member lets one loop read a different hub flag for each button.
    bool controlHub::*field;
  };
  for (const Press& p :
       {Press{"Button_X", {82, 252}, &controlHub::rearBrakeOn}, Press{"Button_R", {202, 252}, &controlHub::restartBike},
        Press{"Button_Rf", {322, 252}, &controlHub::fullRestartBike},
        Press{"Button_rev", {442, 252}, &controlHub::reverse}}) {
    t.input().queueTouchBegin(2, p.at);
    t.frame();
    EXPECT_TRUE(hub->*p.field) << p.button;
    // The flag has to drop in the frame after the release: these buttons act while held and do not
    // toggle.
    t.input().queueTouchEnd(2, p.at);
    t.frame();
    EXPECT_FALSE(hub->*p.field) << p.button;
  }
  EXPECT_EQ(t.world().faultCount(), 0u);
}

}  // namespace
}  // namespace fw::test
