/*
 * Collects device events into per-frame state and answers the game's reads from it. Events go to
 * the keyboard, mouse, touch and gamepad parts, with positions first converted to bottom-left
 * pixels; endEvents() then composes the named buttons and axes from those parts and rebuilds the
 * pointer list. Named reads therefore reflect the last endEvents(), while key and mouse reads go
 * straight to the device state. The static readers forward to the one current Input and fall back
 * to neutral values when there is none, and lookups of unknown names share a set of keys that
 * limits each warning to one.
 */
#include "engine/input/Input.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputInjector.h"

namespace fw {

namespace {

// Not owned: whoever creates the Input keeps it alive, and its destructor clears this pointer.
Input* gCurrent = nullptr;

// Returns the current Input, or warns once that there is none.
Input* currentOrWarn() {
  // Static, so the warning appears once per process, even if an Input is made current and later
  // cleared again.
  static bool warned = false;
  if (gCurrent == nullptr && !warned) {
    warned = true;
    Log::warn("INPUT", "input read before an Input was made current; answering 0/false");
  }
  return gCurrent;
}

}  // namespace

// Members are built in declaration order, so config_ must stay declared before axes_ and buttons_,
// which are made from it. Rebinding edits this same config_ later.
Input::Input(InputConfig config) : config_(std::move(config)), axes_(config_), buttons_(config_), virtual_(this) {}

Input::~Input() {
  // Destroying an Input that is not current leaves the current one in place.
  if (gCurrent == this) gCurrent = nullptr;
}

Input* Input::current() { return gCurrent; }
void Input::setCurrent(Input* input) { gCurrent = input; }

// ---------------------------------------------------------------- frame

void Input::beginFrame() {
  keyboard_.beginFrame();
  mouse_.beginFrame();
  buttons_.beginFrame();
  gamepads_.beginFrame();
  touchScreen_.beginFrame();
  // Emptied here as well as in the rebuild, so last frame's pointers cannot be read between
  // beginFrame() and endEvents().
  pointers_.clear();
  virtual_.beginFrame();
}

void Input::endEvents(float unscaledDt) {
  // The finite test is needed because NaN < 0 is false, and a NaN time step would spread into the
  // eased axis values. The warning key is fixed, so a run of bad frames logs once, with the first
  // bad value.
  if (!std::isfinite(unscaledDt) || unscaledDt < 0.0f) {
    warnOnce("bad dt", str("endEvents got frame time ", unscaledDt, " s; using 0"));
    unscaledDt = 0.0f;
  }
  // Runs after all of the frame's events, since both mappings read the finished device state.
  buttons_.update(keyboard_, mouse_, gamepads_);
  axes_.update(keyboard_, mouse_, gamepads_, unscaledDt);
  touchScreen_.rebuildList();
  rebuildPointers();
}

void Input::rebuildPointers() {
  pointers_.clear();
  const PressState& left = mouse_.state(0);
  // Testing up as well as held keeps the pointer listed for the frame of its release, when held is
  // already false. A mouse that only hovers gives no pointer. Emulated clicks are skipped because
  // the finger is listed below, and one touch would otherwise act twice.
  if (!mouse_.leftFromTouch() && (left.held || left.down || left.up)) {
    Pointer mouse;
    mouse.id = -1;
    mouse.position = mouse_.position();
    mouse.pressPosition = mouse_.pressPosition();
    mouse.pressed = left.down;
    mouse.released = left.up;
    mouse.held = left.held;
    mouse.moved = mouse_.moved();
    pointers_.push_back(mouse);
  }
  for (const TouchScreen::Record& record : touchScreen_.records()) {
    Pointer finger;
    finger.id = record.touch.fingerId;
    finger.position = record.touch.position;
    finger.pressPosition = record.touch.pressPosition;
    finger.pressed = record.began;
    finger.released = record.ended;
    // A finger that began and ended within one frame yields pressed and released both true and
    // held false, so a quick tap is not lost.
    finger.held = !record.ended;
    finger.moved = record.moved;
    pointers_.push_back(finger);
  }
}

std::vector<int> Input::mouseButtonsWentDown() const {
  std::vector<int> buttons;
  for (int b = 0; b < kMouseButtons; ++b) {
    // Only the left button is checked for touch emulation; the others are always taken as real.
    if (b == 0 && mouse_.leftFromTouch()) continue;
    if (mouse_.state(b).down) buttons.push_back(b);
  }
  return buttons;
}

bool Input::rebindButton(const InputConfig::Button& button) {
  // The check comes first so that a name the mappings were not made with never enters config_,
  // where it would have no state to read.
  if (config_.findButton(button.name) == nullptr) return false;
  config_.addButton(button);
  return true;
}

bool Input::rebindAxis(const InputConfig::Axis& axis) {
  if (config_.findAxis(axis.name) == nullptr) return false;
  config_.addAxis(axis);
  return true;
}

bool Input::startGamepads() { return gamepads_.start(); }

int Input::gamepadCount() const { return gamepads_.connectedCount(); }

void Input::setScreenSize(int widthPx, int heightPx) {
  // The last good size stays in force. A zero size would collapse every finger position onto the
  // origin, since fromNormalized() multiplies by it.
  if (widthPx <= 0 || heightPx <= 0) {
    Log::warn("INPUT", str("ignoring screen size ", widthPx, "x", heightPx));
    return;
  }
  screenWidth_ = widthPx;
  screenHeight_ = heightPx;
}

glm::ivec2 Input::screenSize() const { return {screenWidth_, screenHeight_}; }

// ---------------------------------------------------------------- platform events

void Input::keyEvent(KeyCode key, bool down) { keyboard_.onKey(key, down); }

void Input::mouseMotionEvent(glm::vec2 windowPx, glm::vec2 relativeWindowPx) {
  // The motion has no origin, so only its y sign flips: a move of 5 pixels down the window arrives
  // as 5 and is passed on as -5.
  mouse_.move(fromWindow(windowPx), glm::vec2(relativeWindowPx.x, -relativeWindowPx.y));
}

void Input::mouseButtonEvent(int button, bool down, glm::vec2 windowPx, bool fromTouch) {
  // Checked before the move, so an event for an unknown button does not shift the pointer either.
  if (!Mouse::validButton(button)) return;
  glm::vec2 at = fromWindow(windowPx);
  // The click may arrive at a place no motion event reported. The step is worked out from the old
  // position before move() runs: from (100, 200) to (110, 200) it is (10, 0).
  if (at != mouse_.position()) mouse_.move(at, at - mouse_.position());
  mouse_.button(button, down, fromTouch);
}

void Input::mouseWheelEvent(glm::vec2 notches) { mouse_.scroll(notches); }

void Input::fingerDownEvent(std::int64_t device, std::int64_t finger, glm::vec2 normalized) {
  touchScreen_.fingerDown(device, finger, fromNormalized(normalized));
}

void Input::fingerMoveEvent(std::int64_t device, std::int64_t finger, glm::vec2 normalized) {
  touchScreen_.fingerMove(device, finger, fromNormalized(normalized));
}

void Input::fingerUpEvent(std::int64_t device, std::int64_t finger, glm::vec2 normalized) {
  touchScreen_.fingerUp(device, finger, fromNormalized(normalized));
}

// Touches and gamepads are left as they are; only keys and mouse buttons are released.
void Input::focusLostEvent() {
  keyboard_.releaseAll();
  mouse_.releaseAll();
}

void Input::gamepadAddedEvent(int deviceIndex) { gamepads_.added(deviceIndex); }
void Input::gamepadRemovedEvent(int pad) { gamepads_.removed(pad); }
void Input::gamepadAxisEvent(int pad, GamepadAxis axis, float value) { gamepads_.onAxis(pad, axis, value); }
void Input::gamepadButtonEvent(int pad, GamepadButton button, bool down) { gamepads_.onButton(pad, button, down); }

// ---------------------------------------------------------------- helpers

glm::vec2 Input::fromWindow(glm::vec2 windowPx) const {
  // With a height of 1080, a window y of 100 becomes 980. The result depends on the current screen
  // height, so a size change has to be set before the events that follow it.
  return {windowPx.x, static_cast<float>(screenHeight_) - windowPx.y};
}

glm::vec2 Input::fromNormalized(glm::vec2 normalized) const {
  // At 1920x1080 the normalized point (0.5, 0.25) becomes (960, 810), as y is flipped before it is
  // scaled.
  return {normalized.x * static_cast<float>(screenWidth_), (1.0f - normalized.y) * static_cast<float>(screenHeight_)};
}

void Input::warnOnce(const std::string& key, const std::string& text) const {
  // insert() reports true only for a new key, so the set both remembers and decides. Callers
  // prefix their keys, which lets an axis and a button of the same name each get a warning. The
  // set is mutable because const readers end up here.
  if (warned_.insert(key).second) Log::warn("INPUT", text);
}

const AxisMapping::State* Input::findAxisState(std::string_view name) const {
  const AxisMapping::State* state = axes_.find(name);
  if (state == nullptr) warnOnce(str("axis:", name), str("unknown axis \"", name, "\""));
  return state;
}

const PressState* Input::findButtonState(std::string_view name) const {
  const PressState* state = buttons_.find(name);
  if (state == nullptr) warnOnce(str("button:", name), str("unknown button \"", name, "\""));
  return state;
}

bool Input::resolveKey(std::string_view keyName, KeyCode& key) const {
  // Written even on failure, so the caller's key then holds kKeyUnknown.
  key = keyboard_.codeFor(keyName);
  if (key == kKeyUnknown) {
    warnOnce(str("key:", keyName), str("unknown key \"", keyName, "\""));
    return false;
  }
  return true;
}

const PressState* Input::findKey(std::string_view keyName) const {
  KeyCode key = kKeyUnknown;
  if (!resolveKey(keyName, key)) return nullptr;
  // The key readers treat a null result as not held, not down and not up.
  return keyboard_.find(key);
}

bool Input::checkMouseIndex(int button) const {
  if (Mouse::validButton(button)) return true;
  warnOnce(str("mouse:", button), str("unknown mouse button ", button, " (0..", kMouseButtons - 1, ")"));
  return false;
}

bool Input::hasAxis(std::string_view name) const { return axes_.has(name); }
bool Input::hasButton(std::string_view name) const { return buttons_.has(name); }

// ---------------------------------------------------------------- instance readers

float Input::axisValue(std::string_view name) const {
  const AxisMapping::State* state = findAxisState(name);
  return state != nullptr ? state->value : 0.0f;
}

float Input::axisRawValue(std::string_view name) const {
  const AxisMapping::State* state = findAxisState(name);
  // raw skips the easing: a key just pressed can read 1 here while axisValue() is still climbing
  // toward it.
  return state != nullptr ? state->raw : 0.0f;
}

bool Input::buttonHeld(std::string_view name) const {
  const PressState* state = findButtonState(name);
  return state != nullptr && state->held;
}

bool Input::buttonWentDown(std::string_view name) const {
  const PressState* state = findButtonState(name);
  // down is separate from held, so a button pressed and released in one frame can still report its
  // press although held is false.
  return state != nullptr && state->down;
}

bool Input::buttonWentUp(std::string_view name) const {
  const PressState* state = findButtonState(name);
  return state != nullptr && state->up;
}

bool Input::keyHeld(std::string_view keyName) const {
  const PressState* state = findKey(keyName);
  return state != nullptr && state->held;
}

bool Input::keyWentDown(std::string_view keyName) const {
  const PressState* state = findKey(keyName);
  return state != nullptr && state->down;
}

bool Input::keyWentUp(std::string_view keyName) const {
  const PressState* state = findKey(keyName);
  return state != nullptr && state->up;
}

// The index check must stay on the left: && stops there for a bad index, so state() is never asked
// for a button outside the range.
bool Input::mouseHeld(int button) const { return checkMouseIndex(button) && mouse_.state(button).held; }

bool Input::mouseWentDown(int button) const { return checkMouseIndex(button) && mouse_.state(button).down; }

bool Input::mouseWentUp(int button) const { return checkMouseIndex(button) && mouse_.state(button).up; }

// ---------------------------------------------------------------- static readers

float Input::getAxis(std::string_view name) {
  // Each static reader follows this pattern: fetch the current Input, answer 0 or false without
  // one, otherwise defer to the instance reader, which handles unknown names.
  Input* input = currentOrWarn();
  return input != nullptr ? input->axisValue(name) : 0.0f;
}

float Input::getAxisRaw(std::string_view name) {
  Input* input = currentOrWarn();
  return input != nullptr ? input->axisRawValue(name) : 0.0f;
}

bool Input::getButton(std::string_view name) {
  Input* input = currentOrWarn();
  return input != nullptr && input->buttonHeld(name);
}

bool Input::getButtonDown(std::string_view name) {
  Input* input = currentOrWarn();
  return input != nullptr && input->buttonWentDown(name);
}

bool Input::getButtonUp(std::string_view name) {
  Input* input = currentOrWarn();
  return input != nullptr && input->buttonWentUp(name);
}

bool Input::getKey(std::string_view keyName) {
  Input* input = currentOrWarn();
  return input != nullptr && input->keyHeld(keyName);
}

bool Input::getKeyDown(std::string_view keyName) {
  Input* input = currentOrWarn();
  return input != nullptr && input->keyWentDown(keyName);
}

bool Input::getKeyUp(std::string_view keyName) {
  Input* input = currentOrWarn();
  return input != nullptr && input->keyWentUp(keyName);
}

bool Input::getMouseButton(int button) {
  Input* input = currentOrWarn();
  return input != nullptr && input->mouseHeld(button);
}

bool Input::getMouseButtonDown(int button) {
  Input* input = currentOrWarn();
  return input != nullptr && input->mouseWentDown(button);
}

bool Input::getMouseButtonUp(int button) {
  Input* input = currentOrWarn();
  return input != nullptr && input->mouseWentUp(button);
}

glm::vec2 Input::mousePosition() {
  Input* input = currentOrWarn();
  return input != nullptr ? input->mousePixels() : glm::vec2(0.0f);
}

int Input::touchCount() {
  Input* input = currentOrWarn();
  return input != nullptr ? static_cast<int>(input->touches().size()) : 0;
}

Touch Input::getTouch(int index) {
  Input* input = currentOrWarn();
  if (input == nullptr) return Touch{};
  const auto& list = input->touches();
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    // The key contains the index, so getTouch(5) and getTouch(6) each warn once, and later calls
    // with the same index stay silent.
    input->warnOnce(str("touch:", index),
                    str("getTouch(", index, ") out of range (", list.size(), " touches); answering no touch"));
    return Touch{};
  }
  // Returned as a copy, so the caller's Touch stays valid after the list is rebuilt next frame.
  return list[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- injection

bool Input::pressKey(std::string_view keyName) { return InputInjector(*this).pressKey(keyName); }
// The injector is a temporary built for the one call, so injected state lives in this Input and
// not in the injector.
bool Input::releaseKey(std::string_view keyName) { return InputInjector(*this).releaseKey(keyName); }
bool Input::setGamepadAxis(std::string_view axisName, float value) {
  return InputInjector(*this).setGamepadAxis(axisName, value);
}
bool Input::pressGamepadButton(std::string_view buttonName) {
  return InputInjector(*this).pressGamepadButton(buttonName);
}
bool Input::releaseGamepadButton(std::string_view buttonName) {
  return InputInjector(*this).releaseGamepadButton(buttonName);
}
// Positions are already bottom-left pixels here, unlike the windowPx of the platform events, so
// callers must not flip y themselves.
void Input::moveMouse(glm::vec2 positionPx) { InputInjector(*this).moveMouse(positionPx); }
void Input::pressMouseButton(int button) { InputInjector(*this).pressMouseButton(button); }
void Input::releaseMouseButton(int button) { InputInjector(*this).releaseMouseButton(button); }
void Input::scrollMouse(glm::vec2 notches) { InputInjector(*this).scrollMouse(notches); }
void Input::touchBegin(int finger, glm::vec2 positionPx) { InputInjector(*this).touchBegin(finger, positionPx); }
void Input::touchMove(int finger, glm::vec2 positionPx) { InputInjector(*this).touchMove(finger, positionPx); }
void Input::touchEnd(int finger, glm::vec2 positionPx) { InputInjector(*this).touchEnd(finger, positionPx); }

}  // namespace fw
