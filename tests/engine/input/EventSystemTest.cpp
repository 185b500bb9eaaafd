/*
 * Feeds touches and mouse moves through a real Input and checks which registered target
 * EventSystem passes each pointer to. A test registers RectTarget rectangles, then runs frames
 * that feed events, close the frame and only then dispatch, so targets hear everything during
 * dispatch. A press is captured by the front-most target under it, and later drags and the release
 * go to that target wherever the pointer has moved. Touch ids given to Input, such as 11 and 12,
 * show up in the recorded calls as small pointer ids, 0 and 1.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"

namespace fw {
namespace {

// A rectangle on screen that records what it receives.
class RectTarget : public PointerTarget {
 public:
  RectTarget(std::string name, glm::vec2 min, glm::vec2 max, int order = 0)
      : name_(std::move(name)), min_(min), max_(max), order_(order) {}

  // The min edges are inside and the max edges outside, so rectangles that share an edge never
  // both claim a point: x = 100 belongs to {100, 0}..{200, 100}, not to {0, 0}..{100, 100}.
  bool hitTest(glm::vec2 p) const override { return p.x >= min_.x && p.x < max_.x && p.y >= min_.y && p.y < max_.y; }
  int sortOrder() const override { return order_; }
  std::string targetName() const override { return name_; }
  void onPointerDown(const PointerEvent& e) override { record("down", e); }
  void onDrag(const PointerEvent& e) override {
    // Recorded before the throw, so a failed drag still appears in calls.
    record("drag", e);
    if (throwOnDrag) throw std::runtime_error("drag broke");
  }
  void onPointerUp(const PointerEvent& e) override { record("up", e); }

  std::vector<std::string> calls;
  std::vector<PointerEvent> events;
  bool throwOnDrag = false;

 private:
  void record(const char* what, const PointerEvent& e) {
    calls.push_back(str(what, " ", e.pointerId));
    // One event is stored for each entry in calls, so events[1] holds the details of calls[1].
    events.push_back(e);
  }
  std::string name_;
  glm::vec2 min_, max_;
  int order_;
};

class EventSystemTest : public ::testing::Test {
 protected:
  template <typename Events>
  void frame(Events&& events) {
    // The order matters: events must fall between beginFrame and endEvents, and dispatch needs the
    // finished frame to work from.
    input.beginFrame();
    events();
    input.endEvents(0.016f);
    system.dispatch(input);
  }
  Input input;
  // The targets are locals of the test bodies, so they are destroyed before this system, from
  // which they unregister themselves.
  EventSystem system;
};

using Calls = std::vector<std::string>;

TEST_F(EventSystemTest, FrontMostHitTakesThePress) {
  RectTarget back("Back", {0, 0}, {100, 100}, 0);
  RectTarget front("Front", {0, 0}, {100, 100}, 5);
  RectTarget laterTie("LaterTie", {0, 0}, {50, 50}, 5);
  // Back is added after Front, so registration order alone would put Back on top; the press at
  // (70, 70) shows that sortOrder is compared first. LaterTie ends at 50 and is not under that
  // point.
  system.add(&front);
  system.add(&back);
  system.add(&laterTie);

  frame([&] { input.touchBegin(1, {70, 70}); });  // Front and Back overlap here: Front is in front
  EXPECT_EQ(front.calls, Calls{"down 0"});
  EXPECT_TRUE(back.calls.empty());
  EXPECT_EQ(front.events[0].targetName, "Front");
  EXPECT_EQ(front.events[0].position, glm::vec2(70, 70));

  frame([&] { input.touchBegin(2, {10, 10}); });  // equal order: the later-registered one is in front
  EXPECT_EQ(laterTie.calls, Calls{"down 1"});
  EXPECT_EQ(front.calls, Calls{"down 0"});
}

TEST_F(EventSystemTest, TwoFingersOnTwoSticksAreIndependent) {
  RectTarget left("LeftStick", {0, 0}, {400, 300});
  RectTarget right("RightStick", {400, 0}, {800, 300});
  system.add(&left);
  system.add(&right);

  frame([&] {
    // The ids 11 and 12 become pointers 0 and 1 in the order the fingers land.
    input.touchBegin(11, {100, 100});
    input.touchBegin(12, {600, 100});
  });
  EXPECT_EQ(left.calls, Calls{"down 0"});
  EXPECT_EQ(right.calls, Calls{"down 1"});

  // The left finger wanders over the right stick: it still drags the left one.
  frame([&] {
    input.touchMove(11, {500, 120});
    input.touchMove(12, {650, 90});
  });
  EXPECT_EQ(left.calls, (Calls{"down 0", "drag 0"}));
  EXPECT_EQ(right.calls, (Calls{"down 1", "drag 1"}));
  // The finger went from (100, 100) to (500, 120), which gives (400, 20), while pressPosition
  // keeps the point where it first landed.
  EXPECT_EQ(left.events[1].delta, glm::vec2(400, 20));
  EXPECT_EQ(left.events[1].pressPosition, glm::vec2(100, 100));

  // Ending one finger frees only its own capture. The other finger did not move in this frame, so
  // the left stick hears no further drag.
  frame([&] { input.touchEnd(12, {650, 90}); });
  EXPECT_EQ(right.calls, (Calls{"down 1", "drag 1", "up 1"}));
  EXPECT_EQ(left.calls, (Calls{"down 0", "drag 0"}));
  EXPECT_EQ(system.captureOf(0), &left);
  EXPECT_EQ(system.captureOf(1), nullptr);

  frame([&] { input.touchEnd(11, {500, 120}); });  // released over the right stick: the left one hears it
  EXPECT_EQ(left.calls.back(), "up 0");
  EXPECT_EQ(right.calls.size(), 3u);
}

TEST_F(EventSystemTest, PressOverNothingAndTapWithinAFrame) {
  RectTarget button("Button_X", {0, 0}, {100, 100});
  system.add(&button);
  // This press hits no target, so the pointer stays without one until it is released.
  frame([&] { input.touchBegin(1, {300, 300}); });
  frame([&] { input.touchMove(1, {50, 50}); });  // sliding onto it later is no press
  EXPECT_TRUE(button.calls.empty());
  frame([&] { input.touchEnd(1, {50, 50}); });
  EXPECT_TRUE(button.calls.empty());

  frame([&] {
    // The finger is already gone when dispatch runs, yet both the press and the release must be
    // delivered, in that order.
    input.touchBegin(2, {20, 20});
    input.touchEnd(2, {20, 20});
  });
  EXPECT_EQ(button.calls, (Calls{"down 0", "up 0"}));
}

TEST_F(EventSystemTest, MouseIsPointerMinusOne) {
  RectTarget button("Button_R", {0, 0}, {100, 100});
  system.add(&button);
  frame([&] {
    // The move comes first so that the press lands at (30, 40), inside the button. Moving in the
    // same frame as the press adds no drag: the calls hold a single one, from the next frame.
    input.moveMouse({30, 40});
    input.pressMouseButton(0);
  });
  frame([&] { input.moveMouse({35, 40}); });
  frame([&] { input.releaseMouseButton(0); });
  EXPECT_EQ(button.calls, (Calls{"down -1", "drag -1", "up -1"}));
  EXPECT_EQ(button.events[1].delta, glm::vec2(5, 0));
}

TEST_F(EventSystemTest, RemovedOrDestroyedTargetHearsNothingMore) {
  RectTarget left("Left", {0, 0}, {100, 100});
  // Held on the heap so that it can be destroyed in the middle of a press.
  auto right = std::make_unique<RectTarget>("Right", glm::vec2(100, 0), glm::vec2(200, 100));
  system.add(&left);
  system.add(right.get());
  frame([&] {
    input.touchBegin(1, {50, 50});
    input.touchBegin(2, {150, 50});
  });
  // Both ways of leaving while a finger is held are covered: an explicit remove and destruction. A
  // capture left behind for the destroyed target would be a dangling pointer in the next dispatch.
  system.remove(&left);
  right.reset();  // destroyed while holding finger 1: it unregisters itself
  EXPECT_EQ(system.targetCount(), 0);
  frame([&] {
    input.touchMove(1, {60, 50});
    input.touchMove(2, {160, 50});
  });
  frame([&] {
    input.touchEnd(1, {60, 50});
    input.touchEnd(2, {160, 50});
  });
  EXPECT_EQ(left.calls, Calls{"down 0"});
}

TEST_F(EventSystemTest, ThrowingHandlerIsLoggedOnceAndOthersCarryOn) {
  RectTarget broken("BrokenStick", {0, 0}, {100, 100});
  RectTarget fine("FineStick", {100, 0}, {200, 100});
  broken.throwOnDrag = true;
  system.add(&broken);
  system.add(&fine);
  LogCapture log;
  frame([&] {
    input.touchBegin(1, {50, 50});
    input.touchBegin(2, {150, 50});
  });
  for (int i = 1; i <= 3; ++i) {
    frame([&] {
      // The position changes in each pass (51, 52, 53), so each frame produces a drag. The release
      // below uses 53 again and adds none.
      input.touchMove(1, {50.0f + i, 50});
      input.touchMove(2, {150.0f + i, 50});
    });
  }
  frame([&] {
    input.touchEnd(1, {53, 50});
    input.touchEnd(2, {153, 50});
  });
  // The handler throws in three frames but is reported once.
  EXPECT_EQ(log.count("BrokenStick: onDrag failed: drag broke", "EVENTS"), 1);
  EXPECT_EQ(broken.calls.back(), "up 0");  // the release still reaches it
  EXPECT_EQ(fine.calls, (Calls{"down 1", "drag 1", "drag 1", "drag 1", "up 1"}));
}

// A target that removes itself from inside its own press handler.
class SelfRemovingTarget : public RectTarget {
 public:
  using RectTarget::RectTarget;
  void onPointerDown(const PointerEvent& e) override {
    RectTarget::onPointerDown(e);
    // Dispatch is still inside the call to this target when it leaves the system.
    eventSystem()->remove(this);
  }
};

TEST_F(EventSystemTest, TargetRemovingItselfDuringItsHandlerKeepsNoCapture) {
  SelfRemovingTarget target("Once", {0, 0}, {100, 100});
  system.add(&target);
  frame([&] { input.touchBegin(1, {10, 10}); });
  // The press was delivered, but the capture must not be set, or set again, once the handler has
  // removed its own target.
  EXPECT_EQ(system.captureOf(0), nullptr);
  frame([&] { input.touchMove(1, {20, 10}); });
  frame([&] { input.touchEnd(1, {20, 10}); });
  EXPECT_EQ(target.calls, Calls{"down 0"});
}

}  // namespace
}  // namespace fw
