// The touch reader of the input hub: sticks, buttons, releases and the merge
// with the keyboard reader, driven through the UI's pointer routing, headless.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bike/controlHub.h"
#include "bike/mobileControls.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// 1920×1080 window, canvas scale 1 (reference units are pixels).
// Right background: pivot lower-right at (1870, 50), 300×300 → x 1570..1870,
// y 50..350, centre (1720, 200). Left background: pivot at (350, 20),
// 300×150 → x 50..350, y 20..170, centre (200, 95). Knobs "Stick" (100×100
// and 80×80) are centred on their backgrounds; buttons 100×100 along y 900.
std::string mobileScene(const std::string& rightSize = "[300, 300]") {
  return R"({"objects": [
  {"name": "gameScenario", "components": [{"type": "controlHub"}, {"type": "keyboardControls"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Controls", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "mobileControls", "bgImgJoyRight": "Canvas/Controls/JoyRight#Image",
        "bgImgJoyLeft": "Canvas/Controls/JoyLeft#Image"}],
     "children": [
      {"name": "JoyRight", "components": [
         {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
          "anchoredPosition": [-50, 50], "sizeDelta": )" +
         rightSize + R"(}, {"type": "Image"}],
       "children": [{"name": "Stick", "components": [
         {"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]}]},
      {"name": "JoyLeft", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [1, 0],
          "anchoredPosition": [350, 20], "sizeDelta": [300, 150]}, {"type": "Image"}],
       "children": [{"name": "Stick", "components": [
         {"type": "RectTransform", "sizeDelta": [80, 80]}, {"type": "Image"}]}]},
      {"name": "Button_X", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "anchoredPosition": [50, 900]}, {"type": "Image"}]},
      {"name": "Button_R", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "anchoredPosition": [200, 900]}, {"type": "Image"}]},
      {"name": "Button_Rf", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "anchoredPosition": [350, 900]}, {"type": "Image"}]},
      {"name": "Button_rev", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "anchoredPosition": [500, 900]}, {"type": "Image"}]}
    ]}
  ]}
]})";
}

const glm::vec2 kRightCentre{1720, 200};
const glm::vec2 kLeftCentre{200, 95};

struct MobileWorld : TestWorld {
  explicit MobileWorld(const std::string& scene = mobileScene()) {
    EXPECT_TRUE(loadSceneText(scene));
    frame();  // start runs in the scene's first frame
    hub = find("gameScenario")->getComponent<controlHub>();
    controls = find("Canvas/Controls")->getComponent<mobileControls>();
  }
  void down(int finger, glm::vec2 p) {
    input().queueTouchBegin(finger, p);
    frame();
  }
  void move(int finger, glm::vec2 p) {
    input().queueTouchMove(finger, p);
    frame();
  }
  void up(int finger, glm::vec2 p) {
    input().queueTouchEnd(finger, p);
    frame();
  }
  glm::vec2 knob(bool right) const {
    Image* k = right ? controls->joystickImg.get() : controls->joystickImgLeft.get();
    return k->getComponent<RectTransform>()->anchoredPosition;
  }
  controlHub* hub = nullptr;
  mobileControls* controls = nullptr;
};

TEST(MobileControlsTest, StartFindsTheKnobsOnTheBackgroundsFirstChildren) {
  MobileWorld t;
  ASSERT_NE(t.controls->joystickImg.get(), nullptr);
  ASSERT_NE(t.controls->joystickImgLeft.get(), nullptr);
  EXPECT_EQ(t.controls->joystickImg->gameObject()->path(), "Canvas/Controls/JoyRight/Stick");
  EXPECT_EQ(t.controls->joystickImgLeft->gameObject()->path(), "Canvas/Controls/JoyLeft/Stick");
  EXPECT_EQ(t.controls->outsideControls.get(), t.hub);
}

TEST(MobileControlsTest, PressOnStickMovesTheKnobAtOnceAndDragPastTheRimIsNormalised) {
  MobileWorld t;
  // 20 px right of and 30 px above the centre of a 300×300 background.
  t.down(0, kRightCentre + glm::vec2(20, 30));
  EXPECT_NEAR(t.knob(true).x, 20.0f, 1e-3f);
  EXPECT_NEAR(t.knob(true).y, 30.0f, 1e-3f);
  EXPECT_NEAR(t.controls->inputVector.x, 20.0f / 150.0f, 1e-5f);
  EXPECT_EQ(t.controls->inputVector.y, 0.0f);
  EXPECT_NEAR(t.controls->inputVector.z, 0.2f, 1e-5f);
  EXPECT_NEAR(t.hub->Horizontal, 20.0f / 150.0f, 1e-5f);
  EXPECT_NEAR(t.hub->Vertical, 0.2f, 1e-5f);

  // Upper-right corner and far past it: length 1, not √2.
  const float r = std::sqrt(0.5f);
  for (glm::vec2 p : {glm::vec2(1870, 350), glm::vec2(1915, 1000)}) {
    t.move(0, p);
    const glm::vec3 v = t.controls->inputVector;
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 1.0f, 1e-5f);
    EXPECT_NEAR(t.hub->Vertical * t.hub->Vertical + t.hub->Horizontal * t.hub->Horizontal, 1.0f, 1e-5f);
  }
  t.move(0, {1870, 350});
  EXPECT_NEAR(t.controls->inputVector.x, r, 1e-5f);
  EXPECT_NEAR(t.controls->inputVector.z, r, 1e-5f);
  EXPECT_NEAR(t.knob(true).x, r * 150.0f, 1e-3f);
  EXPECT_NEAR(t.knob(true).y, r * 150.0f, 1e-3f);

  // Lower-left corner: full back and left.
  t.move(0, {1570, 50});
  EXPECT_NEAR(t.hub->Vertical, -r, 1e-5f);
  EXPECT_NEAR(t.hub->Horizontal, -r, 1e-5f);

  // Inside the rim nothing is scaled: straight down to the bottom edge is -1.
  t.move(0, {1720, 50});
  EXPECT_NEAR(t.hub->Vertical, -1.0f, 1e-5f);
  EXPECT_NEAR(t.hub->Horizontal, 0.0f, 1e-5f);

  t.up(0, {1720, 50});
  EXPECT_EQ(t.hub->Vertical, 0.0f);
  EXPECT_EQ(t.knob(true), glm::vec2(0.0f));
}

TEST(MobileControlsTest, LeftStickOnlyBelow170PixelsOnTheLeftHalf) {
  MobileWorld t;
  t.down(0, kLeftCentre);  // on the left knob: centred, no shift
  EXPECT_NEAR(t.hub->VerticalMassShift, 0.0f, 1e-5f);
  // (100, 120): local (-250, 100) of 300×150 → x = -2/3, z = 1/3.
  t.move(0, {100, 120});
  EXPECT_NEAR(t.hub->HorizontalMassShift, -2.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(t.hub->VerticalMassShift, 1.0f / 3.0f, 1e-5f);
  const glm::vec3 held = t.controls->inputVectorLeft;

  struct Case {
    glm::vec2 p;
    bool moves;
  };
  const std::vector<Case> cases = {
      {{300, 170}, false},  // at 170 px: no
      {{300, 400}, false},
      {{960, 100}, false},  // the middle column belongs to neither stick
      {{300, 169}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
    t.move(0, c.p);
    const bool moved = t.controls->inputVectorLeft != held;
    EXPECT_EQ(moved, c.moves);
    // The right stick is not touched from the left half.
    EXPECT_EQ(t.controls->inputVector, glm::vec3(0.0f));
  }
}

TEST(MobileControlsTest, ButtonsHoldWhilePressed) {
  struct Case {
    std::string name;
    glm::vec2 p;
    bool controlHub::*field;
  };
  const std::vector<Case> cases = {
      {"Button_X", {100, 950}, &controlHub::rearBrakeOn},
      {"Button_R", {250, 950}, &controlHub::restartBike},
      {"Button_Rf", {400, 950}, &controlHub::fullRestartBike},
      {"Button_rev", {550, 950}, &controlHub::reverse},
  };
  MobileWorld t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.down(0, c.p);
    EXPECT_TRUE(t.hub->*c.field);
    t.move(0, c.p + glm::vec2(5, 5));  // a wobble on the left half above 170 px moves no stick
    EXPECT_TRUE(t.hub->*c.field);
    EXPECT_EQ(t.controls->inputVector, glm::vec3(0.0f));
    EXPECT_EQ(t.controls->inputVectorLeft, glm::vec3(0.0f));
    t.up(0, c.p);
    EXPECT_FALSE(t.hub->*c.field);
  }
}

TEST(MobileControlsTest, ReleasingOneFingerClearsOnlyWhatItHeld) {
  MobileWorld t;
  t.down(0, kRightCentre);
  t.move(0, kRightCentre + glm::vec2(0, 75));  // right stick half forward
  t.down(1, kLeftCentre);
  t.move(1, kLeftCentre + glm::vec2(-75, 0));  // left stick half left
  t.down(2, {100, 950});                       // rear brake
  t.down(3, {100, 950});                       // a second finger on the same button
  ASSERT_NEAR(t.hub->Vertical, 0.5f, 1e-5f);
  ASSERT_NEAR(t.hub->HorizontalMassShift, -0.5f, 1e-5f);
  ASSERT_TRUE(t.hub->rearBrakeOn);

  t.up(1, kLeftCentre + glm::vec2(-75, 0));
  EXPECT_EQ(t.hub->HorizontalMassShift, 0.0f);
  EXPECT_EQ(t.knob(false), glm::vec2(0.0f));
  EXPECT_NEAR(t.hub->Vertical, 0.5f, 1e-5f);  // the other stick stays
  EXPECT_NEAR(t.knob(true).y, 75.0f, 1e-3f);
  EXPECT_TRUE(t.hub->rearBrakeOn);

  t.up(2, {100, 950});
  EXPECT_TRUE(t.hub->rearBrakeOn);  // finger 3 still holds it
  t.up(0, kRightCentre + glm::vec2(0, 75));
  EXPECT_EQ(t.hub->Vertical, 0.0f);
  EXPECT_EQ(t.knob(true), glm::vec2(0.0f));
  EXPECT_TRUE(t.hub->rearBrakeOn);
  t.up(3, {100, 950});
  EXPECT_FALSE(t.hub->rearBrakeOn);

  // A finger that took a stick over from another owns it: the first one's
  // release leaves it.
  t.down(0, kRightCentre);
  t.down(1, kRightCentre + glm::vec2(0, -30));
  t.move(1, kRightCentre + glm::vec2(0, -60));
  t.up(0, kRightCentre);
  EXPECT_NEAR(t.hub->Vertical, -0.4f, 1e-5f);
}

TEST(MobileControlsTest, KeyboardPollDoesNotWipeAHeldStick) {
  MobileWorld t;
  t.down(0, kRightCentre);
  t.move(0, kRightCentre + glm::vec2(0, 30));  // Vertical 0.2
  t.down(1, {100, 950});                       // rear brake by touch
  t.frame(10);
  EXPECT_NEAR(t.hub->Vertical, 0.2f, 1e-5f);
  EXPECT_TRUE(t.hub->rearBrakeOn);

  // Keyboard forward is larger and wins while held; the stick shows again after.
  ASSERT_TRUE(t.input().queueKeyDown("up"));
  t.runSeconds(0.5);
  EXPECT_NEAR(t.hub->Vertical, 1.0f / 1.112f, 1e-5f);
  ASSERT_TRUE(t.input().queueKeyUp("up"));
  t.runSeconds(0.5);
  EXPECT_NEAR(t.hub->Vertical, 0.2f, 1e-5f);

  // Releasing the touch button does not clear the keyboard's.
  ASSERT_TRUE(t.input().queueKeyDown("x"));
  t.frame();
  t.up(1, {100, 950});
  EXPECT_TRUE(t.hub->rearBrakeOn);
  ASSERT_TRUE(t.input().queueKeyUp("x"));
  t.frame();
  EXPECT_FALSE(t.hub->rearBrakeOn);
}

TEST(MobileControlsTest, ZeroSizeBackgroundIsSkippedWithOneConfigurationLine) {
  MobileWorld t(mobileScene("[0, 0]"));
  // The right knob sits at the empty background's pivot (1870, 50).
  t.down(0, {1860, 60});
  t.move(0, {1800, 80});
  t.move(0, {1810, 90});
  EXPECT_EQ(t.controls->inputVector, glm::vec3(0.0f));
  EXPECT_EQ(t.hub->Vertical, 0.0f);
  EXPECT_EQ(t.hub->Horizontal, 0.0f);
  EXPECT_EQ(t.knob(true), glm::vec2(0.0f));
  EXPECT_EQ(t.log.count("has no size", "CONTROLS"), 1);

  // The left stick still works.
  t.down(1, kLeftCentre);
  t.move(1, kLeftCentre + glm::vec2(0, 37.5f));
  EXPECT_NEAR(t.hub->VerticalMassShift, 0.5f, 1e-5f);
}

TEST(MobileControlsTest, DisablingLetsGoOfEverything) {
  MobileWorld t;
  t.down(0, kRightCentre + glm::vec2(0, 30));
  t.down(1, {250, 950});
  ASSERT_TRUE(t.hub->restartBike);
  t.controls->setEnabled(false);
  EXPECT_EQ(t.hub->Vertical, 0.0f);
  EXPECT_FALSE(t.hub->restartBike);
  EXPECT_EQ(t.knob(true), glm::vec2(0.0f));
}

TEST(MobileControlsTest, APressInTheScenesFirstFrameIsIgnoredQuietly) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(mobileScene()));
  t.input().queueTouchBegin(0, kRightCentre + glm::vec2(0, 30));  // dispatched before start runs
  t.frame();
  t.input().queueTouchMove(0, kRightCentre + glm::vec2(0, 60));
  t.frame();
  controlHub* hub = t.find("gameScenario")->getComponent<controlHub>();
  EXPECT_NEAR(hub->Vertical, 0.4f, 1e-5f);  // its later drags count
  EXPECT_FALSE(t.log.contains("missing reference"));
}

TEST(MobileControlsTest, MissingBackgroundsAreReportedAtStart) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "gameScenario", "components": [{"type": "controlHub"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Controls", "components": [{"type": "RectTransform"}, {"type": "mobileControls"}]},
      {"name": "Bg", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})"));
  t.frame();
  EXPECT_TRUE(t.log.contains("bgImgJoyRight is not set", "CONTROLS"));
  EXPECT_TRUE(t.log.contains("bgImgJoyLeft is not set", "CONTROLS"));
}

}  // namespace
}  // namespace fw::test
