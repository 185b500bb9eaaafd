/*
 * Runs the input system inside a World's frame loop and reads the outcome through the static Input
 * and VirtualInput calls. Queued events wait until the next frame, while an event source is pumped
 * within the frame; pointer targets are served in that same frame. The fixture builds a new World
 * and system for each test, and the system is current for the static readers until it is
 * destroyed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/EventSource.h"
#include "engine/input/InputSystem.h"

namespace fw {
namespace {

constexpr double kDt = 0.1;  // real seconds per test frame

InputConfig testConfig() {
  auto result = InputConfig::parse(R"({
    "axes": [ { "name": "Horizontal", "positive": "right", "negative": "left", "gravity": 3, "sensitivity": 3 } ],
    "buttons": [ { "name": "Hop", "keys": ["space"], "gamepadButtons": ["a"] } ]
  })");
  // EXPECT, because ASSERT returns without a value and won't compile in a function that must
  // return one. After a parse failure value_or hands back an empty config, so the tests fail on
  // their checks and not on a bad access.
  EXPECT_TRUE(result.ok()) << result.error;
  return result.config.value_or(InputConfig{});
}

struct InputSystemTest : ::testing::Test {
  World world;
  // World takes ownership and the fixture keeps a borrowed pointer, valid while the system lives
  // in it. world must be declared first, since this initialiser uses it.
  InputSystem* input = static_cast<InputSystem*>(world.addSystem(std::make_unique<InputSystem>(testConfig())));
  void frame() { world.frame(kDt); }
};

struct KeyFrame {
  bool down;
  bool held;
  bool up;
};

// Checks a key and the Hop button against the same triple, so it suits only keys bound to Hop,
// here "space". The trace tells which call failed, as the checks themselves share these lines.
void expectKey(const char* key, KeyFrame want, int frameNo) {
  SCOPED_TRACE(testing::Message() << key << " in frame " << frameNo);
  EXPECT_EQ(Input::getKeyDown(key), want.down);
  EXPECT_EQ(Input::getKey(key), want.held);
  EXPECT_EQ(Input::getKeyUp(key), want.up);
  // The named button bound to the key follows it.
  EXPECT_EQ(Input::getButtonDown("Hop"), want.down);
  EXPECT_EQ(Input::getButton("Hop"), want.held);
  EXPECT_EQ(Input::getButtonUp("Hop"), want.up);
}

TEST_F(InputSystemTest, QueuedKeyActsInTheNextFrameOnly) {
  EXPECT_EQ(InputSystem::current(), input);
  EXPECT_EQ(Input::current(), &input->input());

  ASSERT_TRUE(input->queueKeyDown("space"));
  EXPECT_FALSE(Input::getKey("space")) << "nothing changes before the next frame";
  frame();
  expectKey("space", {true, true, false}, 1);
  frame();
  expectKey("space", {false, true, false}, 2);
  ASSERT_TRUE(input->queueKeyUp("space"));
  frame();
  expectKey("space", {false, false, true}, 3);
  frame();
  expectKey("space", {false, false, false}, 4);

  // A press and a release queued for one frame are a tap: down and up together.
  input->queueKeyDown("space");
  input->queueKeyUp("space");
  frame();
  // Down and up are edges seen during the frame, held is the state at its end, so a tap reads
  // {true, false, true}.
  expectKey("space", {true, false, true}, 5);
}

TEST_F(InputSystemTest, UnknownNamesAreRefusedWhenQueued) {
  LogCapture log;
  EXPECT_FALSE(input->queueKeyDown("spcae"));
  EXPECT_FALSE(input->queueMouseButtonDown(7));
  EXPECT_FALSE(input->queueGamepadButtonDown("triangle"));
  EXPECT_FALSE(input->queueGamepadAxis("leftz", 1.0f));
  // Names are checked when queued, not when the frame runs, so a refused event leaves nothing
  // behind.
  EXPECT_EQ(input->queuedCount(), 0u);
  EXPECT_TRUE(log.contains("\"spcae\"", "INPUT"));
  EXPECT_TRUE(log.contains("triangle", "INPUT"));
}

TEST_F(InputSystemTest, AxesEaseOverRealTimeWhateverTheTimeScale) {
  // Scaled time stands still at 0, so the rise to 0.3 and then 0.6 has to come from real time.
  Time::setTimeScale(0.0f);
  input->queueKeyDown("right");
  frame();
  EXPECT_NEAR(Input::getAxis("Horizontal"), 0.3f, 1e-5f);  // sensitivity 3/s × 0.1 s
  frame();
  EXPECT_NEAR(Input::getAxis("Horizontal"), 0.6f, 1e-5f);
}

TEST_F(InputSystemTest, GamepadAndVirtualInjectionsUseTheSameQueue) {
  input->queueGamepadButtonDown("a");
  input->queueVirtualButtonDown("Brake");
  input->queueVirtualAxis("Steer", 0.5f);
  frame();
  EXPECT_TRUE(Input::getButtonDown("Hop"));
  EXPECT_TRUE(VirtualInput::getButtonDown("Brake"));
  EXPECT_FLOAT_EQ(VirtualInput::getAxis("Steer"), 0.5f);
  frame();
  EXPECT_TRUE(Input::getButton("Hop"));
  EXPECT_FALSE(Input::getButtonDown("Hop"));
  EXPECT_TRUE(VirtualInput::getButton("Brake"));
  EXPECT_FALSE(VirtualInput::getButtonDown("Brake"));
}

// Stamps calls with the frame number, which tells delivery in the same frame from delivery one
// frame late.
struct RecordingTarget : PointerTarget {
  std::vector<std::string> calls;
  bool hitTest(glm::vec2 p) const override { return p.x < 100.0f && p.y < 100.0f; }
  std::string targetName() const override { return "Stick"; }
  void onPointerDown(const PointerEvent&) override { calls.push_back("down@" + std::to_string(Time::frameCount())); }
  void onDrag(const PointerEvent&) override { calls.push_back("drag@" + std::to_string(Time::frameCount())); }
  void onPointerUp(const PointerEvent&) override { calls.push_back("up@" + std::to_string(Time::frameCount())); }
};

TEST_F(InputSystemTest, QueuedTouchesReachPointerTargetsThatFrame) {
  RecordingTarget stick;
  input->eventSystem().add(&stick);
  input->queueTouchBegin(0, {50.0f, 50.0f});
  frame();
  EXPECT_EQ(Input::touchCount(), 1);
  input->queueTouchMove(0, {150.0f, 50.0f});  // dragged off the target: still captured
  frame();
  input->queueTouchEnd(0, {150.0f, 50.0f});
  frame();
  EXPECT_EQ(stick.calls, (std::vector<std::string>{"down@1", "drag@2", "up@3"}));
  // An ended touch still counts in its own frame, so it takes one more frame to leave the list.
  frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

struct FakeSource : EventSource {
  int pumps = 0;
  bool sawCleared = false;
  void pump(Input& in, World& world) override {
    ++pumps;
    // beginFrame has run: last frame's press is no longer "down".
    sawCleared = !in.keyWentDown("a");
    in.pressKey("a");
    if (pumps == 2) world.requestQuit();
  }
};

TEST_F(InputSystemTest, EventSourceIsPumpedInsideTheFrame) {
  FakeSource source;
  input->setEventSource(&source);
  frame();
  EXPECT_EQ(source.pumps, 1);
  EXPECT_TRUE(Input::getKeyDown("a")) << "events pumped this frame count this frame";
  frame();
  EXPECT_TRUE(source.sawCleared);
  EXPECT_TRUE(world.quitRequested());
  // source is a local and dies before the fixture's world, so the system has to let go of it
  // first.
  input->setEventSource(nullptr);
}

TEST(InputSystem, ClearsCurrentWhenDestroyed) {
  {
    // The inner scope destroys the World, and the system with it, before the pointers are checked.
    World world;
    auto* input = static_cast<InputSystem*>(world.addSystem(std::make_unique<InputSystem>()));
    EXPECT_EQ(InputSystem::current(), input);
  }
  EXPECT_EQ(InputSystem::current(), nullptr);
  EXPECT_EQ(Input::current(), nullptr);
}

}  // namespace
}  // namespace fw
