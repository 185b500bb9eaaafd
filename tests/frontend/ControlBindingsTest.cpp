// Players' own bindings: a rebound key, stick side or mouse button is what
// the ride's readers see, an input taken from another control (button or
// side of an axis) is reported and leaves it, stored bindings come back at
// the next start, a stored binding naming no key falls back to input.json,
// and a reset restores input.json.
#include <gtest/gtest.h>

#include "common/PrefKeys.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputNames.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Content.h"
#include "frontend/ControlBindings.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using test::TestWorld;

InputConfig shipped() {
  InputConfig::LoadResult r = InputConfig::load(Content::path("input.json").string());
  EXPECT_TRUE(r.ok()) << r.error;
  return r.ok() ? *r.config : InputConfig{};
}

bool heldAfterPressing(TestWorld& t, const char* key, const char* button) {
  t.input().queueKeyDown(key);
  t.frame();
  const bool held = VirtualInput::getButton(button);
  t.input().queueKeyUp(key);
  t.frame();
  return held;
}

TEST(ControlBindingsTest, AReboundKeyIsWhatTheRideReadsAndAConflictIsReportedAndResolved) {
  TestWorld t;
  Input& input = t.input().input();
  ASSERT_TRUE(heldAfterPressing(t, "x", "X"));

  // The rear brake onto the bunny hop's key: the hop gives it up.
  const std::string taken = ControlBindings::bindKey(input, "X", InputNames::keyFromName("space"));
  EXPECT_EQ(taken, "bunny hop");
  EXPECT_TRUE(heldAfterPressing(t, "space", "X"));
  EXPECT_FALSE(heldAfterPressing(t, "space", "Space"));
  EXPECT_FALSE(heldAfterPressing(t, "x", "X"));
  EXPECT_EQ(ControlBindings::describe(input, "X"), "space / pad b");

  // Kept across a start: the same store, a fresh input.
  const std::string stored = t.prefs().getString("FwBindX", "");
  EXPECT_EQ(stored, "keys=space;pads=b;sticks=;mouse=");
  {
    TestWorld next;
    next.prefs().setString(std::string(PrefKeys::kBindingPrefix) + "X", stored);
    ControlBindings::applyStored(next.input().input());
    EXPECT_TRUE(heldAfterPressing(next, "space", "X"));
  }
}

TEST(ControlBindingsTest, ResetPutsInputJsonBackAndForgetsTheStoredBindings) {
  TestWorld t;
  Input& input = t.input().input();
  ControlBindings::bindKey(input, "X", InputNames::keyFromName("space"));
  ControlBindings::reset(input, shipped());
  EXPECT_TRUE(heldAfterPressing(t, "x", "X"));
  EXPECT_TRUE(heldAfterPressing(t, "space", "Space"));
  EXPECT_EQ(t.prefs().getString("FwBindX", "?"), "");
}

TEST(ControlBindingsTest, AStoredBindingThatNamesNoKeyOrButtonFallsBackWithALogLine) {
  struct Case {
    const char* stored;
    const char* why;
  };
  for (const Case& c : {Case{"keys=nokey;pads=", "is no key"}, Case{"keys=k;pads=jumpbutton", "no gamepad button"},
                        Case{"space", "is not keys="}}) {
    SCOPED_TRACE(c.stored);
    TestWorld t;
    t.prefs().setString("FwBindX", c.stored);
    ControlBindings::applyStored(t.input().input());
    EXPECT_TRUE(t.log.contains("stored binding FwBindX ignored"));
    EXPECT_TRUE(t.log.contains(c.why));
    EXPECT_TRUE(heldAfterPressing(t, "x", "X"));
  }
}

// One input held for half a second (keys ease in at 3 per second), then let go.
struct Push {
  const char* key = nullptr;
  const char* padAxis = nullptr;
  float value = 1.0f;
};

float axisWhile(TestWorld& t, Push p, const char* axis) {
  if (p.key != nullptr) {
    EXPECT_TRUE(t.input().queueKeyDown(p.key));
  } else {
    EXPECT_TRUE(t.input().queueGamepadAxis(p.padAxis, p.value));
  }
  t.frame(30);
  const float v = VirtualInput::getAxis(axis);
  if (p.key != nullptr) {
    t.input().queueKeyUp(p.key);
  } else {
    t.input().queueGamepadAxis(p.padAxis, 0.0f);
  }
  t.frame(30);
  return v;
}

const ControlBindings::Action& control(const char* label) {
  for (const ControlBindings::Action& a : ControlBindings::actions())
    if (std::string(a.label) == label) return a;
  ADD_FAILURE() << "no control " << label;
  return ControlBindings::actions().front();
}

ControlBindings::PadPush push(const char* axis, int side) { return {InputNames::gamepadAxisFromName(axis), side}; }

TEST(ControlBindingsTest, AReboundSideOfAnAxisIsWhatTheRideSteersAndPedalsWith) {
  TestWorld t;
  Input& input = t.input().input();
  ASSERT_LT(axisWhile(t, {"left"}, "Horizontal"), -0.9f);

  // Steer left onto J: the arrow and A no longer steer, the right side stays.
  EXPECT_TRUE(ControlBindings::bind(input, control("steer left"), InputNames::keyFromName("j")).bound());
  EXPECT_LT(axisWhile(t, {"j"}, "Horizontal"), -0.9f);
  EXPECT_EQ(axisWhile(t, {"left"}, "Horizontal"), 0.0f);
  EXPECT_EQ(axisWhile(t, {"a"}, "Horizontal"), 0.0f);
  EXPECT_GT(axisWhile(t, {"right"}, "Horizontal"), 0.9f);

  // Steer right onto the right stick: the left stick still steers left only.
  EXPECT_TRUE(ControlBindings::bind(input, control("steer right"), push("rightx", 1)).bound());
  EXPECT_GT(axisWhile(t, {nullptr, "rightx", 1.0f}, "Horizontal"), 0.9f);
  EXPECT_EQ(axisWhile(t, {nullptr, "rightx", -1.0f}, "Horizontal"), 0.0f);
  EXPECT_EQ(axisWhile(t, {nullptr, "leftx", 1.0f}, "Horizontal"), 0.0f);
  EXPECT_LT(axisWhile(t, {nullptr, "leftx", -1.0f}, "Horizontal"), -0.9f);
  EXPECT_EQ(ControlBindings::describe(input, "Horizontal", 1), "right, d / pad right stick right");
  EXPECT_EQ(ControlBindings::describe(input, "Horizontal", -1), "j / pad left stick left");

  // The front brake onto the right trigger takes it from the pedal.
  const ControlBindings::Outcome brake = ControlBindings::bind(input, control("front brake"), push("righttrigger", 1));
  EXPECT_EQ(brake.taken, "pedal");
  EXPECT_LT(axisWhile(t, {nullptr, "righttrigger", 1.0f}, "Vertical"), -0.9f);
  EXPECT_EQ(ControlBindings::describe(input, "Vertical", 1), "up, w / pad none");

  // A pad button or mouse button cannot drive a side of an axis: refused, nothing changed.
  EXPECT_FALSE(ControlBindings::bind(input, control("pedal"), GamepadButton::A).bound());
  EXPECT_FALSE(ControlBindings::bindMouse(input, control("pedal"), 1).bound());
  EXPECT_GT(axisWhile(t, {"up"}, "Vertical"), 0.9f);
}

TEST(ControlBindingsTest, AStoredAxisBindingIsBackAfterARestartAndResetForgetsIt) {
  TestWorld t;
  Input& input = t.input().input();
  ControlBindings::bind(input, control("steer left"), InputNames::keyFromName("j"));
  ControlBindings::bind(input, control("pedal"), push("lefttrigger", 1));
  EXPECT_EQ(t.prefs().getString("FwAxisHorizontal", ""), "pos=right,d;neg=j;padpos=leftx+;padneg=leftx-");
  EXPECT_EQ(t.prefs().getString("FwAxisVertical", ""), "pos=up,w;neg=down,s;padpos=lefttrigger+;padneg=");

  t.reopenPrefs();  // a restart: the same data folder, a new store and a new input
  Input fresh(shipped());
  ControlBindings::applyStored(fresh);
  EXPECT_EQ(ControlBindings::describe(fresh, "Horizontal", -1), "j / pad left stick left");
  EXPECT_EQ(ControlBindings::describe(fresh, "Vertical", 1), "up, w / pad left trigger");
  EXPECT_EQ(ControlBindings::describe(fresh, "Vertical", -1), "down, s / pad none");
  fresh.beginFrame();
  fresh.pressKey("j");
  fresh.setGamepadAxis("lefttrigger", 1.0f);
  fresh.endEvents(1.0f);
  EXPECT_EQ(fresh.axisValue("Horizontal"), -1.0f);
  EXPECT_EQ(fresh.axisValue("Vertical"), 1.0f);

  ControlBindings::reset(fresh, shipped());
  EXPECT_EQ(t.prefs().getString("FwAxisHorizontal", "?"), "");
  EXPECT_EQ(ControlBindings::describe(fresh, "Horizontal", -1), "left, a / pad left stick left");
  EXPECT_EQ(ControlBindings::describe(fresh, "Vertical", -1), "down, s / pad left trigger");
}

TEST(ControlBindingsTest, AStoredAxisBindingThatNamesNoKeyOrPadAxisFallsBackWithALogLine) {
  struct Case {
    const char* stored;
    const char* why;
  };
  for (const Case& c : {Case{"pos=nokey;neg=left;padpos=;padneg=", "\"nokey\" is no key"},
                        Case{"pos=right;neg=left;padpos=leftz+;padneg=", "no gamepad axis"},
                        Case{"pos=right;neg=left;padpos=leftx;padneg=", "no gamepad axis with + or -"},
                        Case{"pos=right;neg=left;padpos=;padneg=lefttrigger-", "only has a + side"},
                        Case{"pos=right;neg=left", "is not pos="}}) {
    SCOPED_TRACE(c.stored);
    TestWorld t;
    t.prefs().setString("FwAxisHorizontal", c.stored);
    ControlBindings::applyStored(t.input().input());
    EXPECT_TRUE(t.log.contains("stored binding FwAxisHorizontal ignored")) << t.log.joined();
    EXPECT_TRUE(t.log.contains(c.why)) << t.log.joined();
    EXPECT_LT(axisWhile(t, {"a"}, "Horizontal"), -0.9f);
    EXPECT_GT(axisWhile(t, {nullptr, "leftx", 1.0f}, "Horizontal"), 0.9f);
  }
}

TEST(ControlBindingsTest, AKeyOrStickTakenBetweenAnAxisAndAButtonIsReportedAndLeavesTheOther) {
  TestWorld t;
  Input& input = t.input().input();
  // The hop onto the steering's arrow: steer left keeps A only.
  EXPECT_EQ(ControlBindings::bind(input, control("bunny hop"), InputNames::keyFromName("left")).taken, "steer left");
  EXPECT_TRUE(heldAfterPressing(t, "left", "Space"));
  EXPECT_EQ(axisWhile(t, {"left"}, "Horizontal"), 0.0f);
  EXPECT_LT(axisWhile(t, {"a"}, "Horizontal"), -0.9f);
  // And back the other way: steer right onto the weight-forward key.
  EXPECT_EQ(ControlBindings::bind(input, control("steer right"), InputNames::keyFromName("f")).taken, "weight forward");
  EXPECT_FALSE(heldAfterPressing(t, "f", "F"));
  // A stick direction: steer left onto the right stick's up takes weight forward's.
  EXPECT_EQ(ControlBindings::bind(input, control("steer left"), push("righty", -1)).taken, "weight forward");
  EXPECT_EQ(ControlBindings::describe(input, "F"), "no key / pad none");
  t.input().queueGamepadAxis("righty", -1.0f);
  t.frame();
  EXPECT_FALSE(VirtualInput::getButton("F"));
  EXPECT_EQ(VirtualInput::getAxis("Horizontal"), -1.0f);
}

TEST(ControlBindingsTest, AButtonCanBeAMouseButtonOrAStickDirection) {
  TestWorld t;
  Input& input = t.input().input();
  EXPECT_EQ(ControlBindings::bindMouse(input, control("bunny hop"), 1).taken, "");
  EXPECT_EQ(ControlBindings::describe(input, "Space"), "space / pad a / mouse right");
  t.input().queueMouseButtonDown(1);
  t.frame();
  EXPECT_TRUE(VirtualInput::getButtonDown("Space"));
  t.input().queueMouseButtonUp(1);
  t.frame();
  // Another action takes the right button; the left one is the pointer and stays unbound.
  EXPECT_EQ(ControlBindings::bindMouse(input, control("rear brake"), 1).taken, "bunny hop");
  EXPECT_FALSE(ControlBindings::bindMouse(input, control("rear brake"), 0).bound());
  // The back flip onto the right stick pushed right, taken from weight right.
  EXPECT_EQ(ControlBindings::bind(input, control("back flip"), push("rightx", 1)).taken, "weight right");
  t.input().queueGamepadAxis("rightx", 0.8f);
  t.frame();
  EXPECT_TRUE(VirtualInput::getButtonDown("N"));
  EXPECT_FALSE(VirtualInput::getButton("E"));
  EXPECT_EQ(t.prefs().getString("FwBindN", ""), "keys=n;pads=;sticks=rightx+;mouse=");
  EXPECT_EQ(t.prefs().getString("FwBindX", ""), "keys=x;pads=b;sticks=;mouse=right");

  t.reopenPrefs();
  Input fresh(shipped());
  ControlBindings::applyStored(fresh);
  EXPECT_EQ(ControlBindings::describe(fresh, "X"), "x / pad b / mouse right");
  EXPECT_EQ(ControlBindings::describe(fresh, "N"), "n / pad right stick right");
  EXPECT_EQ(ControlBindings::describe(fresh, "E"), "e / pad none");
}

TEST(ControlBindingsTest, StoredButtonFormsOldAndBad) {
  struct Case {
    const char* stored;
    const char* describe;  // "" when refused
    const char* why;
  };
  for (const Case& c : {Case{"keys=k;pads=y", "k / pad y, right stick up", ""},  // the older form keeps the stick
                        Case{"keys=k;pads=;sticks=", "k / pad none", ""},
                        Case{"keys=k;pads=;mouse=middle", "k / pad right stick up / mouse middle", ""},
                        Case{"keys=k;pads=;mouse=left", "", "the left mouse button is the pointer"},
                        Case{"keys=k;pads=;mouse=x9", "", "\"x9\" is no mouse button"},
                        Case{"keys=k;pads=;sticks=righty", "", "no gamepad axis with + or -"},
                        Case{"keys=k;pads=;mouse=;mouse=", "", "once each"}}) {
    SCOPED_TRACE(c.stored);
    TestWorld t;
    t.prefs().setString("FwBindF", c.stored);
    ControlBindings::applyStored(t.input().input());
    if (*c.describe != '\0') {
      EXPECT_EQ(ControlBindings::describe(t.input().input(), "F"), c.describe);
      EXPECT_FALSE(t.log.contains("ignored"));
    } else {
      EXPECT_TRUE(t.log.contains("stored binding FwBindF ignored")) << t.log.joined();
      EXPECT_TRUE(t.log.contains(c.why)) << t.log.joined();
      EXPECT_EQ(ControlBindings::describe(t.input().input(), "F"), "f / pad right stick up");
    }
  }
}

}  // namespace
}  // namespace fw
