/*
 * Runs one frame of input in a fixed order: start the frame, apply queued actions, pump platform
 * events, close the frame, then dispatch UI events. The queue functions check what they can at
 * once and store a closure that acts on the Input when the next frame starts. A process-wide
 * pointer tracks the system in use and is kept in step with Input's own current pointer.
 */
#include "engine/input/InputSystem.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/EventSource.h"
#include "engine/input/InputNames.h"

namespace fw {

namespace {

// Not owned. Set by construction and by each beginFrame(), and cleared only by the destructor of
// the system it points to.
InputSystem* gCurrent = nullptr;

// Checking when queuing lets the caller get false straight away, instead of a failure surfacing a
// frame later inside the closure.
bool knownKey(std::string_view keyName) {
  if (InputNames::keyFromName(keyName) != kKeyUnknown) return true;
  Log::warn("INPUT", str("cannot queue unknown key \"", keyName, "\""));
  return false;
}

bool knownMouseButton(int button) {
  if (button >= 0 && button < Input::kMouseButtons) return true;
  Log::warn("INPUT", str("cannot queue unknown mouse button ", button, " (0..", Input::kMouseButtons - 1, ")"));
  return false;
}

bool knownPadButton(std::string_view buttonName) {
  if (InputNames::gamepadButtonFromName(buttonName) != GamepadButton::Invalid) return true;
  Log::warn("INPUT", str("cannot queue unknown gamepad button \"", buttonName, "\" (one of ",
                         InputNames::gamepadButtonList(), ")"));
  return false;
}

bool knownPadAxis(std::string_view axisName) {
  if (InputNames::gamepadAxisFromName(axisName) != GamepadAxis::Invalid) return true;
  Log::warn("INPUT",
            str("cannot queue unknown gamepad axis \"", axisName, "\" (one of ", InputNames::gamepadAxisList(), ")"));
  return false;
}

}  // namespace

InputSystem::InputSystem(InputConfig config, EventSource* source) : input_(std::move(config)), source_(source) {
  gCurrent = this;
  Input::setCurrent(&input_);
}

InputSystem::~InputSystem() {
  // With systems A then B created, destroying A leaves B current. The Input pointer gets its own
  // test because it is stored separately.
  if (gCurrent == this) gCurrent = nullptr;
  if (Input::current() == &input_) Input::setCurrent(nullptr);
}

InputSystem* InputSystem::current() { return gCurrent; }

void InputSystem::beginFrame(World& world, float unscaledDeltaTime) {
  // Several worlds can live side by side in tests: the one running a frame
  // owns the readers for that frame.
  gCurrent = this;
  Input::setCurrent(&input_);

  input_.beginFrame();
  // The queue is taken out before it runs, so an action that queues another one cannot disturb
  // this loop; the new one waits for the next frame.
  std::vector<std::function<void(Input&)>> due = std::move(queued_);
  // A moved-from vector is valid but its contents are unspecified, so it is cleared explicitly
  // before actions can add to it.
  queued_.clear();
  for (auto& action : due) {
    // The try is inside the loop so one failing action does not cost the ones queued after it.
    try {
      action(input_);
    } catch (const std::exception& e) {
      Log::error("INPUT", str("queued input action failed: ", e.what()));
    }
  }
  // Comes after the injections and before endEvents(), so both kinds of input belong to the same
  // frame.
  if (source_ != nullptr) source_->pump(input_, world);
  input_.endEvents(unscaledDeltaTime);
  // Dispatch is last because it should see the frame's finished input state.
  events_.dispatch(input_);
}

void InputSystem::queue(std::function<void(Input&)> action) {
  // An empty function is dropped here; calling it later would throw std::bad_function_call.
  if (action) queued_.push_back(std::move(action));
}

bool InputSystem::queueKeyDown(std::string_view keyName) {
  if (!knownKey(keyName)) return false;
  // The name is copied into the closure because the caller's view may no longer be valid when the
  // next frame runs it.
  queue([name = std::string(keyName)](Input& in) { in.pressKey(name); });
  return true;
}

bool InputSystem::queueKeyUp(std::string_view keyName) {
  if (!knownKey(keyName)) return false;
  queue([name = std::string(keyName)](Input& in) { in.releaseKey(name); });
  return true;
}

bool InputSystem::queueMouseButtonDown(int button) {
  if (!knownMouseButton(button)) return false;
  queue([button](Input& in) { in.pressMouseButton(button); });
  return true;
}

bool InputSystem::queueMouseButtonUp(int button) {
  if (!knownMouseButton(button)) return false;
  queue([button](Input& in) { in.releaseMouseButton(button); });
  return true;
}

void InputSystem::queueMouseMove(glm::vec2 positionPx) {
  // Captured by value and passed on unchecked, so there is no result to report; the touch
  // functions below work the same way.
  queue([positionPx](Input& in) { in.moveMouse(positionPx); });
}

void InputSystem::queueTouchBegin(int finger, glm::vec2 positionPx) {
  queue([finger, positionPx](Input& in) { in.touchBegin(finger, positionPx); });
}

void InputSystem::queueTouchMove(int finger, glm::vec2 positionPx) {
  queue([finger, positionPx](Input& in) { in.touchMove(finger, positionPx); });
}

void InputSystem::queueTouchEnd(int finger, glm::vec2 positionPx) {
  queue([finger, positionPx](Input& in) { in.touchEnd(finger, positionPx); });
}

bool InputSystem::queueGamepadButtonDown(std::string_view buttonName) {
  if (!knownPadButton(buttonName)) return false;
  queue([name = std::string(buttonName)](Input& in) { in.pressGamepadButton(name); });
  return true;
}

bool InputSystem::queueGamepadButtonUp(std::string_view buttonName) {
  if (!knownPadButton(buttonName)) return false;
  queue([name = std::string(buttonName)](Input& in) { in.releaseGamepadButton(name); });
  return true;
}

bool InputSystem::queueGamepadAxis(std::string_view axisName, float value) {
  if (!knownPadAxis(axisName)) return false;
  // Only the name is checked when queuing; the value is carried as given, without clamping.
  queue([name = std::string(axisName), value](Input& in) { in.setGamepadAxis(name, value); });
  return true;
}

void InputSystem::queueVirtualButtonDown(std::string_view name) {
  // Virtual names are not looked up in the configuration here, so an unknown one is queued without
  // a warning and nothing is returned.
  queue([n = std::string(name)](Input& in) { in.virtualInput().press(n); });
}

void InputSystem::queueVirtualButtonUp(std::string_view name) {
  queue([n = std::string(name)](Input& in) { in.virtualInput().release(n); });
}

void InputSystem::queueVirtualAxis(std::string_view name, float value) {
  queue([n = std::string(name), value](Input& in) { in.virtualInput().setAxisValue(n, value); });
}

}  // namespace fw
