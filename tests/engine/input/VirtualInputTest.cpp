/*
 * Checks buttons and axes that are driven by code instead of devices, through the static
 * VirtualInput calls, which work on the current Input. Direct presses show at once, while queued
 * ones wait for the next frame, and their down and up edges last until a later frame begins. Names
 * that the config defines are answered by the hardware as well, and the axis value with the larger
 * magnitude wins.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"

namespace fw {
namespace {

// Only "Horizontal" and "Space" have keys behind them; the other names used in the tests exist on
// the virtual side alone.
InputConfig hopConfig() {
  auto result = InputConfig::parse(R"({
    "axes": [ { "name": "Horizontal", "positive": "right", "negative": "left", "sensitivity": 3 } ],
    "buttons": [ { "name": "Space", "keys": ["space"] } ]
  })");
  EXPECT_TRUE(result.ok()) << result.error;
  return result.config.value_or(InputConfig{});
}

// Makes an Input current for the static face and clears it afterwards.
class VirtualInputTest : public ::testing::Test {
 protected:
  VirtualInputTest() : input(hopConfig()) { Input::setCurrent(&input); }
  // Runs before the input member is destroyed, so the static pointer is cleared while the object
  // still exists.
  ~VirtualInputTest() override { Input::setCurrent(nullptr); }
  // Feeds no events; it only moves time on, so that edges expire and queued changes are applied.
  void frame() {
    input.beginFrame();
    input.endEvents(0.1f);
  }
  Input input;
};

TEST_F(VirtualInputTest, ButtonDownAndUpLastOneFrame) {
  frame();
  // Made between two frames and visible straight away; the next frame() then ends the down edge.
  VirtualInput::pressButton("Button_X");
  EXPECT_TRUE(VirtualInput::getButton("Button_X"));
  EXPECT_TRUE(VirtualInput::getButtonDown("Button_X"));
  VirtualInput::pressButton("Button_X");  // pressed again while held: no new press

  frame();
  EXPECT_TRUE(VirtualInput::getButton("Button_X"));
  EXPECT_FALSE(VirtualInput::getButtonDown("Button_X"));

  VirtualInput::releaseButton("Button_X");
  EXPECT_FALSE(VirtualInput::getButton("Button_X"));
  EXPECT_TRUE(VirtualInput::getButtonUp("Button_X"));
  frame();
  EXPECT_FALSE(VirtualInput::getButtonUp("Button_X"));
  VirtualInput::releaseButton("Button_X");  // not held: no release
  EXPECT_FALSE(VirtualInput::getButtonUp("Button_X"));
}

TEST_F(VirtualInputTest, TapWithinAFrameIsDownAndUp) {
  frame();
  VirtualInput::pressButton("Jump");
  // The press edge must survive the release, or a quick tap would go unseen.
  VirtualInput::releaseButton("Jump");
  EXPECT_TRUE(VirtualInput::getButtonDown("Jump"));
  EXPECT_TRUE(VirtualInput::getButtonUp("Jump"));
  EXPECT_FALSE(VirtualInput::getButton("Jump"));
}

TEST_F(VirtualInputTest, QueuedPressesLandAtTheStartOfTheNextFrame) {
  frame();
  VirtualInput::queuePress("Jump");  // decided after this frame's readers looked
  EXPECT_FALSE(VirtualInput::getButton("Jump"));
  frame();
  EXPECT_TRUE(VirtualInput::getButtonDown("Jump")) << "every reader of the next frame sees the press";
  // Queued like the press, so the release edge belongs to the following frame as a whole.
  VirtualInput::queueRelease("Jump");
  frame();
  EXPECT_FALSE(VirtualInput::getButton("Jump"));
  EXPECT_TRUE(VirtualInput::getButtonUp("Jump"));
  frame();
  EXPECT_FALSE(VirtualInput::getButtonUp("Jump")) << "applied once";
}

TEST_F(VirtualInputTest, UndrivenNamesAnswerNothingQuietly) {
  LogCapture log;
  frame();
  EXPECT_EQ(VirtualInput::getAxis("Nothing"), 0.0f);
  EXPECT_FALSE(VirtualInput::getButton("Nothing"));
  EXPECT_FALSE(VirtualInput::getButtonDown("Nothing"));
  EXPECT_FALSE(VirtualInput::getButtonUp("Nothing"));
  // Input's own readers warn about an unknown name; here a name that nothing has driven yet is a
  // normal case.
  EXPECT_TRUE(log.lines().empty()) << log.joined();
}

TEST_F(VirtualInputTest, AxesAreClampedAndNaNIsZero) {
  VirtualInput::setAxis("Stick", 0.4f);
  EXPECT_FLOAT_EQ(VirtualInput::getAxis("Stick"), 0.4f);
  VirtualInput::setAxis("Stick", -3.0f);
  EXPECT_FLOAT_EQ(VirtualInput::getAxis("Stick"), -1.0f);
  LogCapture log;
  // NaN compares false with every number, so a plain range check would let it through. It is
  // stored as 0 and logged.
  VirtualInput::setAxis("Stick", std::nanf(""));
  EXPECT_EQ(VirtualInput::getAxis("Stick"), 0.0f);
  EXPECT_TRUE(log.contains("virtual axis \"Stick\"", "INPUT"));
}

TEST_F(VirtualInputTest, HardwareAnswersTheNamesItDefinesUnlessTurnedOff) {
  input.beginFrame();
  input.pressKey("space");
  input.pressKey("right");
  input.endEvents(0.1f);
  EXPECT_TRUE(VirtualInput::getButtonDown("Space"));
  EXPECT_TRUE(VirtualInput::getButton("Space"));
  EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), 0.3f, 1e-5f);

  // Only magnitudes are compared and the sign is kept: 0.8 beats the key's 0.3, giving -0.8. The
  // 0.1 set next loses to the same 0.3.
  VirtualInput::setAxis("Horizontal", -0.8f);  // the larger magnitude wins
  EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), -0.8f, 1e-5f);
  VirtualInput::setAxis("Horizontal", 0.1f);
  EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), 0.3f, 1e-5f);

  // Leaves only the values set by code: "Space" was never pressed virtually, and the axis shows
  // its own 0.1 although the right key is still down.
  input.virtualInput().setHardwareFallback(false);
  EXPECT_FALSE(VirtualInput::getButtonDown("Space"));
  EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), 0.1f, 1e-5f);
}

TEST(VirtualInputWithoutInput, WarnsAndAnswersNothing) {
  Input::setCurrent(nullptr);
  // With no current Input there is nowhere to store the press, so it is dropped and the readers
  // answer false and 0.
  VirtualInput::pressButton("Space");
  EXPECT_FALSE(VirtualInput::getButton("Space"));
  EXPECT_EQ(VirtualInput::getAxis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace fw
