/*
 * Resolves names to codes and feeds the result into the keyboard, mouse, touch screen and pad
 * handling of one Input. Names and button numbers are checked first, so a refused call changes no
 * device state. Nothing here pairs presses with releases: a key or finger put down stays down
 * until the caller sends the matching end.
 */
#include "engine/input/InputInjector.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputNames.h"

namespace fw {

namespace {

// The pad and touch device that injections come from: ids no real device has.
constexpr int kInjectedPad = -1000;
constexpr TouchScreen::DeviceId kInjectedTouchDevice = -1000;

}  // namespace

bool InputInjector::setKey(std::string_view keyName, bool down) {
  KeyCode key = kKeyUnknown;
  // resolveKey() fills `key` only for use after it returns true, so the state change has to follow
  // this test.
  if (!input_.resolveKey(keyName, key)) return false;
  input_.keyboard_.onKey(key, down);
  return true;
}

bool InputInjector::pressKey(std::string_view keyName) { return setKey(keyName, true); }
bool InputInjector::releaseKey(std::string_view keyName) { return setKey(keyName, false); }

bool InputInjector::setGamepadAxis(std::string_view axisName, float value) {
  GamepadAxis axis = InputNames::gamepadAxisFromName(axisName);
  if (axis == GamepadAxis::Invalid) {
    // The "padaxis:" prefix keeps this warning's once-only key apart from the "padbutton:" one, so
    // the same wrong word used for both is reported for both.
    input_.warnOnce(str("padaxis:", axisName), str("unknown gamepad axis \"", axisName, "\""));
    return false;
  }
  input_.gamepadAxisEvent(kInjectedPad, axis, value);
  return true;
}

bool InputInjector::setPadButton(std::string_view buttonName, bool down) {
  GamepadButton button = InputNames::gamepadButtonFromName(buttonName);
  if (button == GamepadButton::Invalid) {
    input_.warnOnce(str("padbutton:", buttonName), str("unknown gamepad button \"", buttonName, "\""));
    return false;
  }
  input_.gamepadButtonEvent(kInjectedPad, button, down);
  return true;
}

bool InputInjector::pressGamepadButton(std::string_view buttonName) { return setPadButton(buttonName, true); }
bool InputInjector::releaseGamepadButton(std::string_view buttonName) { return setPadButton(buttonName, false); }

// The delta is worked out from the position held before the move: from (100, 50) to (110, 45) it
// is (10, -5). Moving to the current position gives a zero delta.
void InputInjector::moveMouse(glm::vec2 positionPx) {
  input_.mouse_.move(positionPx, positionPx - input_.mouse_.position());
}

bool InputInjector::pressMouseButton(int button) {
  if (!input_.checkMouseIndex(button)) return false;
  input_.mouse_.button(button, true, false);
  return true;
}

bool InputInjector::releaseMouseButton(int button) {
  if (!input_.checkMouseIndex(button)) return false;
  input_.mouse_.button(button, false, false);
  return true;
}

void InputInjector::scrollMouse(glm::vec2 notches) { input_.mouse_.scroll(notches); }

// The finger number is the caller's own and ties begin, move and end together; all injected
// fingers share one device id, so two at once need different numbers.
void InputInjector::touchBegin(int finger, glm::vec2 positionPx) {
  input_.touchScreen_.fingerDown(kInjectedTouchDevice, finger, positionPx);
}

void InputInjector::touchMove(int finger, glm::vec2 positionPx) {
  input_.touchScreen_.fingerMove(kInjectedTouchDevice, finger, positionPx);
}

void InputInjector::touchEnd(int finger, glm::vec2 positionPx) {
  input_.touchScreen_.fingerUp(kInjectedTouchDevice, finger, positionPx);
}

}  // namespace fw
