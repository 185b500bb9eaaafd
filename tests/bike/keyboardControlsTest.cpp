// The keyboard / virtual-button reader of the input hub, headless.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bike/controlHub.h"
#include "bike/keyboardControls.h"
#include "engine/input/InputSystem.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "gameScenario", "components": [{"type": "controlHub"}, {"type": "keyboardControls"}]}
]})";

struct KeyboardWorld : TestWorld {
  KeyboardWorld() {
    EXPECT_TRUE(loadSceneText(kScene));
    hub = find("gameScenario")->getComponent<controlHub>();
    reader = find("gameScenario")->getComponent<keyboardControls>();
  }
  void hold(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) EXPECT_TRUE(input().queueKeyDown(k));
  }
  void release(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) EXPECT_TRUE(input().queueKeyUp(k));
  }
  controlHub* hub = nullptr;
  keyboardControls* reader = nullptr;
};

TEST(KeyboardControlsTest, VerticalKeepsForwardBelowFullPowerAndBackwardExact) {
  struct Case {
    std::vector<std::string> keys;
    float expected;
  };
  const std::vector<Case> cases = {
      {{"up"}, 1.0f / 1.112f},                                          // about 0.8993
      {{"w"}, 1.0f / 1.112f},  {{"down"}, -1.0f}, {{"up", "2"}, 1.0f},  // full pedalling whatever the axis says
      {{"down", "2"}, 1.0f},   {{"2"}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front() + (c.keys.size() > 1 ? " + " + c.keys.back() : ""));
    KeyboardWorld t;
    t.hold(c.keys);
    bool fullPower = false;
    for (const std::string& k : c.keys) fullPower = fullPower || k == "2";
    // The axis eases in over a third of a second; forward never passes 0.9 on the way.
    for (int i = 0; i < 40; ++i) {
      t.frame();
      if (!fullPower) {
        EXPECT_LE(t.hub->Vertical, 0.9f);
      }
    }
    EXPECT_EQ(t.hub->Vertical, c.expected);
    EXPECT_EQ(t.hub->keyboard.Vertical, c.expected);
  }
  EXPECT_NEAR(1.0f / 1.112f, 0.8993f, 1e-4f);
}

TEST(KeyboardControlsTest, VirtualAxesAndButtonsReachThePoll) {
  KeyboardWorld t;
  // Partial backward input passes through unchanged, forward is scaled.
  t.input().queueVirtualAxis("Vertical", -0.37f);
  t.input().queueVirtualAxis("Horizontal", 0.25f);
  t.input().queueVirtualButtonDown("X");
  t.input().queueVirtualButtonDown("C");
  t.frame();
  EXPECT_EQ(t.hub->Vertical, -0.37f);
  EXPECT_EQ(t.hub->Horizontal, 0.25f);
  EXPECT_TRUE(t.hub->rearBrakeOn);
  EXPECT_TRUE(t.hub->reverse);

  t.input().queueVirtualAxis("Vertical", 0.5f);
  t.input().queueVirtualButtonUp("X");
  t.frame();
  EXPECT_FLOAT_EQ(t.hub->Vertical, 0.5f / 1.112f);
  EXPECT_FALSE(t.hub->rearBrakeOn);
  EXPECT_TRUE(t.hub->reverse);
}

TEST(KeyboardControlsTest, MassShiftsRampPerFrameAndDropAtOnce) {
  struct Case {
    std::string key;
    float controlHub::*field;
    float sign;
  };
  const std::vector<Case> cases = {
      {"f", &controlHub::VerticalMassShift, 1.0f},
      {"v", &controlHub::VerticalMassShift, -1.0f},
      {"e", &controlHub::HorizontalMassShift, 1.0f},
      {"q", &controlHub::HorizontalMassShift, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    KeyboardWorld t;
    t.hold({c.key});
    t.frame(9);
    EXPECT_NEAR(t.hub->*c.field, 0.9f * c.sign, 1e-5f);
    t.frame();
    EXPECT_EQ(t.hub->*c.field, c.sign);  // ten frames from 0 to full
    t.frame(5);
    EXPECT_EQ(t.hub->*c.field, c.sign);  // capped
    t.release({c.key});
    t.frame();
    EXPECT_EQ(t.hub->*c.field, 0.0f);
  }

  // Both keys of a pair: +0.1 then -0.1 every frame, so no shift.
  KeyboardWorld t;
  t.hold({"f", "v", "e"});
  t.frame(5);
  EXPECT_NEAR(t.hub->VerticalMassShift, 0.0f, 1e-6f);
  EXPECT_NEAR(t.hub->HorizontalMassShift, 0.5f, 1e-5f);
}

TEST(KeyboardControlsTest, ButtonsFollowTheirKeys) {
  struct Case {
    std::string key;
    bool controlHub::*field;
  };
  const std::vector<Case> cases = {
      {"x", &controlHub::rearBrakeOn},
      {"right shift", &controlHub::fullRestartBike},
      {"c", &controlHub::reverse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    KeyboardWorld t;
    t.hold({c.key});
    t.frame();
    EXPECT_TRUE(t.hub->*c.field);
    t.frame(3);
    EXPECT_TRUE(t.hub->*c.field);
    t.release({c.key});
    t.frame();
    EXPECT_FALSE(t.hub->*c.field);
  }
}

TEST(KeyboardControlsTest, HoldingRKeepsRestartUpAndReArmsTheGuardEveryTwoSeconds) {
  KeyboardWorld t;  // 60 frames per second
  t.hold({"r"});
  t.frame();
  EXPECT_TRUE(t.hub->restartBike);
  EXPECT_TRUE(t.reader->resetBike);

  std::vector<int> guardDownFrames;
  for (int frame = 1; frame <= 180; ++frame) {  // 3 s more
    t.frame();
    EXPECT_TRUE(t.hub->restartBike) << "frame " << frame;
    if (!t.reader->resetBike) guardDownFrames.push_back(frame);
  }
  // The guard drops once, after 2 s, for one frame: the next poll raises it
  // again and starts the second routine, which has not ended by 3 s.
  ASSERT_EQ(guardDownFrames.size(), 1u);
  EXPECT_NEAR(guardDownFrames[0], 120, 1);

  t.release({"r"});
  t.frame();
  EXPECT_FALSE(t.hub->restartBike);
  EXPECT_TRUE(t.reader->resetBike);  // still guarded until its 2 s are up
  t.runSeconds(2.1);
  EXPECT_FALSE(t.reader->resetBike);
}

TEST(KeyboardControlsTest, DisablingTheReaderReleasesItsInputAndGuard) {
  KeyboardWorld t;
  t.hold({"r", "f", "x"});
  t.frame(10);
  ASSERT_TRUE(t.reader->resetBike);
  ASSERT_EQ(t.hub->VerticalMassShift, 1.0f);

  t.reader->setEnabled(false);
  EXPECT_FALSE(t.hub->restartBike);
  EXPECT_FALSE(t.hub->rearBrakeOn);
  EXPECT_EQ(t.hub->VerticalMassShift, 0.0f);
  EXPECT_FALSE(t.reader->resetBike);

  // Its guard routine died with the disable; a fresh hold still restarts.
  t.release({"r", "f", "x"});
  t.frame();
  t.reader->setEnabled(true);
  t.hold({"r"});
  t.frame();
  EXPECT_TRUE(t.hub->restartBike);
}

TEST(KeyboardControlsTest, WithoutGameScenarioTheReaderReportsAndDoesNothing) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Reader", "components": [{"type": "keyboardControls"}]}]})"));
  t.frame(3);
  EXPECT_TRUE(t.log.contains("ctrlHub"));
}

}  // namespace
}  // namespace fw::test
