/*
 * Checks how Input turns key, mouse, touch and gamepad events into eased axes, buttons with
 * one-frame edges, and a list of touches. A test feeds a frame by calling Input directly or by
 * passing hand-made SDL events through SdlInputTranslator, and reads the results after the frame
 * is closed. Held keys, eased values and touches carry over, so the expected numbers in a test
 * build on its earlier frames. Most tests share the bindings from testConfig.
 */
#include <SDL.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlInputTranslator.h"

namespace fw {
namespace {

// In seconds. With the rates in testConfig, a frame moves an axis by 3 × 0.1 = 0.3 when pressed
// and by 2 × 0.1 = 0.2 when released.
constexpr float kDt = 0.1f;

// "Snap" and "NoSnap" have the same rates and the same left and right keys, so the same key
// sequence shows what snapping changes. "Vertical" puts keys and two opposed triggers on one axis,
// and "F" can be pressed by a stick as well as a key.
InputConfig testConfig() {
  auto result = InputConfig::parse(R"({
    "axes": [
      { "name": "Snap", "positive": "right", "negative": "left", "altPositive": "d",
        "gravity": 2, "sensitivity": 3, "snap": true },
      { "name": "NoSnap", "positive": "right", "negative": "left", "gravity": 2, "sensitivity": 3 },
      { "name": "Vertical", "positive": "up", "negative": "down", "gravity": 2, "sensitivity": 3,
        "gamepad": [ { "axis": "righttrigger", "deadZone": 0.05 }, { "axis": "lefttrigger", "invert": true, "deadZone": 0.05 } ] },
      { "name": "Steer", "positive": "right", "negative": "left", "gamepad": [ { "axis": "leftx", "deadZone": 0.2 } ] },
      { "name": "Mouse X", "mouse": "x", "sensitivity": 0.1 },
      { "name": "Mouse Y", "mouse": "y", "sensitivity": 0.1 }
    ],
    "buttons": [
      { "name": "Hop", "keys": ["space"], "gamepadButtons": ["a"] },
      { "name": "Submit", "keys": ["return", "keypad enter"] },
      { "name": "F", "keys": ["f"], "gamepadAxes": [ { "axis": "righty", "below": -0.5 } ] }
    ]
  })");
  // ASSERT macros cannot be used in a function that returns a value, so a failure is recorded here
  // and an empty config is returned.
  EXPECT_TRUE(result.ok()) << result.error;
  return result.config.value_or(InputConfig{});
}

// One frame: begin, the given events, end.
void frame(Input& input, const std::function<void()>& events = {}, float dt = kDt) {
  input.beginFrame();
  // Calling an empty std::function throws, and the default argument is an empty one.
  if (events) events();
  // Easing uses the full dt even for a key pressed in this same frame, which is why the first
  // frame of a press already reads 0.3.
  input.endEvents(dt);
}

SDL_Event keyEvent(SDL_Keycode key, bool down, bool repeat = false) {
  // Zeroed first, so that the fields not set here have known values.
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// ---------------------------------------------------------------- easing

struct EasingStep {
  // This is the whole set of held keys, not the change; the test works out the releases by
  // comparing it with the previous step.
  std::set<std::string> held;  // keys held during this frame
  float expected;
};
struct EasingCase {
  const char* name;
  const char* axis;
  std::vector<EasingStep> steps;
};

void PrintTo(const EasingCase& c, std::ostream* out) { *out << c.name; }

class InputEasing : public ::testing::TestWithParam<EasingCase> {};

TEST_P(InputEasing, FollowsSensitivityGravityAndSnap) {
  Input input(testConfig());
  // The keys held in the previous frame.
  std::set<std::string> held;
  int n = 0;
  for (const EasingStep& step : GetParam().steps) {
    frame(input, [&] {
      // Lets go of keys that the new step no longer lists. Without this, a reversal from right to
      // left would leave both keys down and they would cancel out.
      for (const std::string& key : held) {
        if (!step.held.count(key)) input.releaseKey(key);
      }
      // Keys that stay down are simply pressed again; the axis goes on easing as for one
      // continuous hold.
      for (const std::string& key : step.held) input.pressKey(key);
    });
    // Updated only after the frame, because the lambda above still reads the previous set.
    held = step.held;
    // A tolerance is needed because 0.3 has no exact float value and the error adds up over the
    // steps.
    EXPECT_NEAR(input.axisValue(GetParam().axis), step.expected, 1e-5f) << "frame " << n;
    ++n;
  }
}

// On a reversal from 0.6, snap drops the value to 0 before the step, giving -0.3 at once. Without
// snap it walks 0.3, 0.0, -0.3, moving by sensitivity rather than gravity because a key is held.
// Two opposite keys cancel to no input, so the value falls by gravity from 0.6 to 0.4. Both
// directions stop exactly at their goal: 0.9 goes to 1.0 rather than 1.2, and a falling value
// stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputEasing,
    ::testing::Values(
        // sensitivity 3/s × 0.1 s = 0.3 per frame, capped at 1
        EasingCase{"PressRises",
                   "Snap",
                   {{{"right"}, 0.3f}, {{"right"}, 0.6f}, {{"right"}, 0.9f}, {{"right"}, 1.0f}, {{"right"}, 1.0f}}},
        EasingCase{"AlternateKey", "Snap", {{{"d"}, 0.3f}, {{"d"}, 0.6f}}},
        EasingCase{"NegativeKey", "Snap", {{{"left"}, -0.3f}, {{"left"}, -0.6f}}},
        // gravity 2/s × 0.1 s = 0.2 per frame back toward 0
        EasingCase{"ReleaseFallsByGravity",
                   "Snap",
                   {{{"right"}, 0.3f}, {{"right"}, 0.6f}, {{}, 0.4f}, {{}, 0.2f}, {{}, 0.0f}, {{}, 0.0f}}},
        EasingCase{"SnapOnReversal", "Snap", {{{"right"}, 0.3f}, {{"right"}, 0.6f}, {{"left"}, -0.3f}}},
        EasingCase{"NoSnapPassesThroughZero",
                   "NoSnap",
                   {{{"right"}, 0.3f}, {{"right"}, 0.6f}, {{"left"}, 0.3f}, {{"left"}, 0.0f}, {{"left"}, -0.3f}}},
        EasingCase{"BothKeysCancel", "Snap", {{{"right"}, 0.3f}, {{"right"}, 0.6f}, {{"right", "left"}, 0.4f}}}),
    [](const ::testing::TestParamInfo<EasingCase>& info) { return std::string(info.param.name); });

TEST(Input, RawAxisIgnoresEasingAndTheFrameTimeDrivesIt) {
  Input input(testConfig());
  frame(input, [&] { input.pressKey("left"); });
  // The raw value is the full direction of the held key at once; the eased one has made a single
  // step of 0.3.
  EXPECT_FLOAT_EQ(input.axisRawValue("Snap"), -1.0f);
  EXPECT_NEAR(input.axisValue("Snap"), -0.3f, 1e-6f);
  // The key is still held, so another 0.1 s frame would reach -0.6.
  frame(input, {}, 0.0f);  // a zero-length frame moves nothing
  EXPECT_NEAR(input.axisValue("Snap"), -0.3f, 1e-6f);
  frame(input, {}, -1.0f);  // a bad frame time counts as zero
  EXPECT_NEAR(input.axisValue("Snap"), -0.3f, 1e-6f);
}

// ---------------------------------------------------------------- buttons and keys

TEST(Input, DownAndUpOnlyInTheirFrame) {
  Input input(testConfig());
  SDL_Event press = keyEvent(SDLK_SPACE, true);
  // SDL reports auto-repeat as further key-down events with the repeat flag set.
  SDL_Event repeat = keyEvent(SDLK_SPACE, true, true);
  SDL_Event release = keyEvent(SDLK_SPACE, false);

  frame(input, [&] { SdlInputTranslator::translate(press, input); });
  EXPECT_TRUE(input.buttonHeld("Hop"));
  EXPECT_TRUE(input.buttonWentDown("Hop"));
  EXPECT_FALSE(input.buttonWentUp("Hop"));
  EXPECT_TRUE(input.keyWentDown("space"));

  frame(input, [&] { SdlInputTranslator::translate(repeat, input); });  // key repeat is no new press
  EXPECT_TRUE(input.buttonHeld("Hop"));
  EXPECT_FALSE(input.buttonWentDown("Hop"));
  EXPECT_FALSE(input.keyWentDown("space"));
  EXPECT_TRUE(input.keyHeld("space"));

  frame(input, [&] { SdlInputTranslator::translate(release, input); });
  EXPECT_FALSE(input.buttonHeld("Hop"));
  EXPECT_TRUE(input.buttonWentUp("Hop"));
  EXPECT_TRUE(input.keyWentUp("space"));

  // A frame without events must still clear the edges of the one before.
  frame(input);
  EXPECT_FALSE(input.buttonWentUp("Hop"));
  EXPECT_FALSE(input.keyWentUp("space"));
}

TEST(Input, TapWithinOneFrameIsBothDownAndUp) {
  Input input(testConfig());
  frame(input, [&] {
    // The key is up again when the frame closes, so comparing held states between frames would
    // miss this tap. Both edges have to be remembered as the events arrive.
    input.pressKey("space");
    input.releaseKey("space");
  });
  EXPECT_TRUE(input.buttonWentDown("Hop"));
  EXPECT_TRUE(input.buttonWentUp("Hop"));
  EXPECT_FALSE(input.buttonHeld("Hop"));
  frame(input);
  EXPECT_FALSE(input.buttonWentDown("Hop"));
  EXPECT_FALSE(input.buttonWentUp("Hop"));
}

TEST(Input, SecondKeyOfAHeldButtonIsNoNewPress) {
  Input input(testConfig());
  // Edges belong to the button and not to its keys: it goes down with the first key held and up
  // with the last one released.
  frame(input, [&] { input.pressKey("return"); });
  EXPECT_TRUE(input.buttonWentDown("Submit"));
  frame(input, [&] { input.pressKey("keypad enter"); });
  EXPECT_FALSE(input.buttonWentDown("Submit"));
  frame(input, [&] { input.releaseKey("return"); });  // still held by the other key
  EXPECT_TRUE(input.buttonHeld("Submit"));
  EXPECT_FALSE(input.buttonWentUp("Submit"));
  frame(input, [&] { input.releaseKey("keypad enter"); });
  EXPECT_TRUE(input.buttonWentUp("Submit"));
}

TEST(Input, LosingFocusReleasesHeldKeys) {
  Input input(testConfig());
  frame(input, [&] { input.pressKey("space"); });
  // The key-up may never reach a window without focus, so the key would otherwise stay held.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  frame(input, [&] { SdlInputTranslator::translate(focus, input); });
  EXPECT_FALSE(input.keyHeld("space"));
  EXPECT_TRUE(input.buttonWentUp("Hop"));
}

TEST(Input, UnknownNamesWarnOnceAndAnswerNothing) {
  Input input(testConfig());
  // Must exist before the first query, because a name warns only the first time.
  LogCapture log;
  frame(input);
  EXPECT_EQ(input.axisValue("Foo"), 0.0f);
  EXPECT_EQ(input.axisRawValue("Foo"), 0.0f);
  EXPECT_FALSE(input.buttonHeld("Jump"));
  EXPECT_FALSE(input.buttonWentDown("Jump"));
  EXPECT_FALSE(input.keyHeld("lefft"));
  // The same unknown key was just asked about by keyHeld, so one warning covers a name across
  // different methods.
  EXPECT_FALSE(input.pressKey("lefft"));
  EXPECT_FALSE(input.mouseHeld(9));
  EXPECT_EQ(log.count("unknown axis \"Foo\"", "INPUT"), 1);
  EXPECT_EQ(log.count("unknown button \"Jump\"", "INPUT"), 1);
  EXPECT_EQ(log.count("unknown key \"lefft\"", "INPUT"), 1);
  EXPECT_EQ(log.count("unknown mouse button 9", "INPUT"), 1);
  // Quiet checks do not warn.
  EXPECT_FALSE(input.hasAxis("Bar"));
  // hasAxis lets a caller ask whether a name exists without using up or causing a warning.
  EXPECT_FALSE(log.contains("\"Bar\""));
}

TEST(Input, StaticReadersUseTheCurrentInput) {
  {
    // The inner scope destroys this Input while it is still the current one.
    Input input(testConfig());
    Input::setCurrent(&input);
    frame(input, [&] { input.pressKey("space"); });
    EXPECT_TRUE(Input::getButtonDown("Hop"));
    EXPECT_TRUE(Input::getKey("space"));
    EXPECT_EQ(Input::current(), &input);
  }
  EXPECT_EQ(Input::current(), nullptr);  // a destroyed Input is no longer current
  // With no current Input, the static readers answer false and 0 instead of using a null pointer.
  EXPECT_FALSE(Input::getButton("Hop"));
  EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

// ---------------------------------------------------------------- gamepads

TEST(Input, GamepadAxisMergesWithKeysByMagnitude) {
  Input input(testConfig());
  frame(input, [&] { input.pressKey("up"); });  // keys 0.3
  EXPECT_NEAR(input.axisValue("Vertical"), 0.3f, 1e-5f);

  frame(input, [&] { input.setGamepadAxis("righttrigger", 0.81f); });  // keys 0.6, pad (0.81-0.05)/0.95 = 0.8
  EXPECT_NEAR(input.axisValue("Vertical"), 0.8f, 1e-5f);
  EXPECT_NEAR(input.axisRawValue("Vertical"), 1.0f, 1e-5f);  // the key's raw 1 beats the pad

  frame(input, [&] { input.setGamepadAxis("righttrigger", 0.24f); });  // keys 0.9 beat the pad's 0.2
  EXPECT_NEAR(input.axisValue("Vertical"), 0.9f, 1e-5f);

  frame(input, [&] {
    // The held key adds another 0.3 to 0.9 and is capped at 1.0, so keys and brake have equal
    // magnitude.
    input.setGamepadAxis("righttrigger", 0.0f);
    input.setGamepadAxis("lefttrigger", 1.0f);  // full brake against full keys: a tie keeps the keys
  });
  EXPECT_NEAR(input.axisValue("Vertical"), 1.0f, 1e-5f);

  frame(input, [&] { input.releaseKey("up"); });  // keys fall to 0.8, the brake's -1 wins
  EXPECT_NEAR(input.axisValue("Vertical"), -1.0f, 1e-5f);

  // The left trigger is still fully pulled, so the two gamepad entries sum to 1 - 1 = 0 before
  // they are compared with the keys. The keys, one more gravity step down from 0.8, win with 0.6.
  frame(input, [&] { input.setGamepadAxis("righttrigger", 1.0f); });  // both triggers cancel
  EXPECT_NEAR(input.axisValue("Vertical"), 0.6f, 1e-5f);
}

TEST(Input, GamepadDeadZoneAndThresholdButtons) {
  Input input(testConfig());
  // Inside the dead zone of 0.2, so the axis is exactly zero.
  frame(input, [&] { input.setGamepadAxis("leftx", -0.15f); });
  EXPECT_EQ(input.axisValue("Steer"), 0.0f);
  frame(input, [&] { input.setGamepadAxis("leftx", -0.6f); });
  EXPECT_NEAR(input.axisValue("Steer"), -0.5f, 1e-5f);  // (0.6-0.2)/0.8, rescaled past the dead zone

  // "F" needs a value below -0.5: -0.4 is not enough, while -0.7 presses it with the same edges as
  // a key.
  frame(input, [&] { input.setGamepadAxis("righty", -0.4f); });
  EXPECT_FALSE(input.buttonHeld("F"));
  frame(input, [&] { input.setGamepadAxis("righty", -0.7f); });
  EXPECT_TRUE(input.buttonWentDown("F"));
  frame(input, [&] { input.setGamepadAxis("righty", 0.0f); });
  EXPECT_TRUE(input.buttonWentUp("F"));
}

TEST(Input, ControllerEventsAndUnplugging) {
  Input input(testConfig());
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  // The same id appears in all three events, which ties the removal to the gamepad that sent the
  // input.
  axis.caxis.which = 7;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
  // The largest value SDL reports for an axis. It maps to 1, and the inverted "lefttrigger"
  // binding turns that into -1.
  axis.caxis.value = 32767;
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.which = 7;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  frame(input, [&] {
    SdlInputTranslator::translate(axis, input);
    SdlInputTranslator::translate(button, input);
  });
  EXPECT_NEAR(input.axisValue("Vertical"), -1.0f, 1e-5f);
  EXPECT_TRUE(input.buttonWentDown("Hop"));

  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 7;
  // No centring or button-up event is fed here, so the removal itself must clear what the gamepad
  // held.
  frame(input, [&] { SdlInputTranslator::translate(removed, input); });
  // Gamepad input is not eased: with a gravity of 2, the value would still be -0.8 after this
  // frame.
  EXPECT_EQ(input.axisValue("Vertical"), 0.0f);
  EXPECT_TRUE(input.buttonWentUp("Hop"));  // what it held lets go
  EXPECT_FALSE(input.gamepadsStarted());   // never started: no SDL subsystem was touched
}

// ---------------------------------------------------------------- mouse and touch

TEST(Input, MouseIsBottomLeftPixelsAndDrivesMouseAxes) {
  Input input(testConfig());
  // The window size has to arrive before the mouse events, because y is flipped against the
  // height: 600 - 50 = 550.
  SDL_Event size{};
  size.type = SDL_WINDOWEVENT;
  size.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  size.window.data1 = 800;
  size.window.data2 = 600;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 50;
  motion.motion.xrel = 20;
  motion.motion.yrel = -10;  // SDL's y grows downward: this moved up
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  // SDL numbers the right button 3, while Input answers for it as 1.
  press.button.button = SDL_BUTTON_RIGHT;
  press.button.x = 100;
  press.button.y = 50;
  frame(input, [&] {
    SdlInputTranslator::translate(size, input);
    SdlInputTranslator::translate(motion, input);
    SdlInputTranslator::translate(press, input);
  });
  EXPECT_EQ(input.mousePixels(), glm::vec2(100.0f, 550.0f));
  // Mouse axes are pixels times sensitivity, with no frame time and no cap at 1: 20 × 0.1 = 2. For
  // y, the sign is flipped as well: -10 becomes 10 × 0.1 = 1.
  EXPECT_NEAR(input.axisValue("Mouse X"), 2.0f, 1e-5f);
  EXPECT_NEAR(input.axisValue("Mouse Y"), 1.0f, 1e-5f);
  EXPECT_TRUE(input.mouseWentDown(1));  // right button is 1
  EXPECT_FALSE(input.mouseHeld(0));
  frame(input);
  EXPECT_EQ(input.axisValue("Mouse X"), 0.0f);  // no movement this frame
  EXPECT_TRUE(input.mouseHeld(1));
  EXPECT_FALSE(input.mouseWentDown(1));
}

TEST(Input, TouchesFromFingerEvents) {
  Input input(testConfig());
  input.setScreenSize(800, 600);
  // Finger positions in SDL run from 0 to 1 with y growing downward. On 800 by 600, (0.25, 0.75)
  // becomes x = 200 and y = (1 - 0.75) × 600 = 150.
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  frame(input, [&] {
    SdlInputTranslator::translate(finger(SDL_FINGERDOWN, 501, 0.25f, 0.75f), input);
    SdlInputTranslator::translate(finger(SDL_FINGERDOWN, 502, 0.75f, 0.25f), input);
  });
  ASSERT_EQ(input.touches().size(), 2u);
  // The SDL ids 501 and 502 are replaced by small ids, handed out from 0.
  EXPECT_EQ(input.touches()[0].fingerId, 0);
  EXPECT_EQ(input.touches()[0].position, glm::vec2(200.0f, 150.0f));
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input.touches()[1].fingerId, 1);

  // The step of 0.05 across a width of 800 is 40 pixels. The other finger sends nothing and must
  // read as Stationary, not keep its Began phase.
  frame(input, [&] { SdlInputTranslator::translate(finger(SDL_FINGERMOTION, 502, 0.80f, 0.25f), input); });
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(input.touches()[1].phase, TouchPhase::Moved);
  EXPECT_NEAR(input.touches()[1].deltaPosition.x, 40.0f, 1e-3f);

  frame(input, [&] { SdlInputTranslator::translate(finger(SDL_FINGERUP, 501, 0.25f, 0.75f), input); });
  ASSERT_EQ(input.touches().size(), 2u);  // an ended touch is still seen in its frame
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);

  // The ended touch leaves the list now, so finger 502 moves to index 0 and the new touch takes
  // index 1 with id 0. An index in the list is therefore not a finger id.
  frame(input, [&] { SdlInputTranslator::translate(finger(SDL_FINGERDOWN, 503, 0.5f, 0.5f), input); });
  ASSERT_EQ(input.touches().size(), 2u);
  EXPECT_EQ(input.touches()[1].fingerId, 0);  // the freed id is reused

  Input::setCurrent(&input);
  EXPECT_EQ(Input::touchCount(), 2);
  LogCapture log;
  // With two touches, index 5 is out of range; the answer is a touch with fingerId -1 and a log
  // line.
  EXPECT_EQ(Input::getTouch(5).fingerId, -1);
  EXPECT_TRUE(log.contains("getTouch(5) out of range", "INPUT"));
  Input::setCurrent(nullptr);
}

}  // namespace
}  // namespace fw
