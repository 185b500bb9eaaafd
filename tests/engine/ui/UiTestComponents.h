/*
 * Gives UI tests components that record what reaches them, and a world in which scene text can
 * name those components. Building a UiWorld registers both types; a test then loads a scene, sends
 * touches through the input queue and reads the recorded calls. Both components can also throw on
 * demand, to exercise a failing handler.
 */
#pragma once
// Small components for the UI tests: a receiver of bound operations and a
// pointer-handling pad (like the on-screen sticks' component).
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace fw::test {

class UiTestReceiver : public Component {
 public:
  int hits = 0;
  std::vector<float> values;
  std::vector<std::string> names;

  void Hit() { ++hits; }
  void Value(float v) { values.push_back(v); }
  void Named(std::string s) { names.push_back(std::move(s)); }
  // Throws on every call, for tests of a bound operation that fails.
  void Throw() { throw std::runtime_error("receiver broke"); }

  static void describe(Reflect<UiTestReceiver>& r) {
    r.method("Hit", &UiTestReceiver::Hit);
    r.method("Value", &UiTestReceiver::Value);
    r.method("Named", &UiTestReceiver::Named);
    r.method("Throw", &UiTestReceiver::Throw);
  }
};

class UiTestPad : public Component {
 public:
  std::vector<std::string> calls;  // "down Stick 0"
  bool throwOnDown = false;

  void onPointerDown(const PointerEvent& e) override {
    // Recorded before the throw, so a failing press still leaves its entry.
    calls.push_back(str("down ", e.targetName, " ", e.pointerId));
    if (throwOnDown) throw std::runtime_error("pad broke");
  }
  void onDrag(const PointerEvent& e) override {
    calls.push_back(str("drag ", e.targetName, " ", e.pointerId, " ", e.position.x));
  }
  void onPointerUp(const PointerEvent& e) override { calls.push_back(str("up ", e.targetName, " ", e.pointerId)); }

  // Registers no fields, so throwOnDown is set from test code and not from scene text.
  static void describe(Reflect<UiTestPad>&) {}
};

inline void registerUiTestComponents() {
  // Many worlds may be built in one process; the flag keeps registration to the first.
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<UiTestReceiver>("UiTestReceiver");
  TypeRegistry::instance().add<UiTestPad>("UiTestPad");
}

// A headless world with the test components registered.
class UiWorld : public TestWorld {
 public:
  UiWorld() { registerUiTestComponents(); }

  UiSystem& ui() { return *UiSystem::of(&world()); }

  // A finger pressed and released at `at` (over two frames).
  void tap(glm::vec2 at, int finger = 0) {
    // Press and release get a frame each, so the press is handled before the release is queued.
    input().queueTouchBegin(finger, at);
    frame();
    input().queueTouchEnd(finger, at);
    frame();
  }

  template <typename T>
  T* component(const std::string& path) {
    // Null means either no object at the path or no such component on it.
    GameObject* o = find(path);
    return o ? o->getComponent<T>() : nullptr;
  }
};

}  // namespace fw::test
