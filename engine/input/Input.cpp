/*
 * Turns SDL events and injected input into per-frame state for keys, mouse, touches and gamepads,
 * and derives named axes, named buttons and a pointer list from it. A frame runs beginFrame, which
 * clears one-frame edges, then handleEvent and the injection methods, which update the raw state,
 * then endEvents, which computes the derived values. Window and finger positions are converted to
 * pixels with the origin at the bottom left. The static readers forward to the Input given to
 * setCurrent and answer neutral values when there is none.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputNames.h"

namespace fw {

namespace {

// Borrowed, not owned: an Input resets it in its destructor, and only when it is the current one
// itself.
Input* gCurrent = nullptr;

// Stands for the pad, touch device and mouse that tests inject through.
constexpr SDL_JoystickID kInjectedPad = -1000;
constexpr SDL_TouchID kInjectedTouchDevice = -1000;

// Returns the current Input, or warns once that there is none.
Input* currentOrWarn() {
  // The flag lasts for the whole process and is not reset when an Input becomes current later.
  static bool warned = false;
  if (gCurrent == nullptr && !warned) {
    warned = true;
    Log::warn("INPUT", "input read before an Input was made current; answering 0/false");
  }
  return gCurrent;
}

// Moves by at most maxStep and lands exactly on the target instead of overshooting: from 0 towards
// 1 with step 0.3 gives 0.3, and from 0.9 gives 1.
float moveTowards(float value, float target, float maxStep) {
  if (std::fabs(target - value) <= maxStep) return target;
  return value + (target > value ? maxStep : -maxStep);
}

// Larger magnitude wins; ties keep the earlier candidate.
float largest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// Rescales what lies beyond the dead zone so the output starts from 0 at its edge, without a jump.
// With a dead zone of 0.2, an input of 0.6 gives 0.4 / 0.8 = 0.5, and -0.6 gives -0.5.
float applyDeadZone(float v, float deadZone) {
  float magnitude = std::fabs(v);
  // This return also keeps a dead zone of 1 from dividing by zero, as axis values are clamped to
  // -1..1 before they get here.
  if (magnitude <= deadZone) return 0.0f;
  float scaled = std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone));
  return v < 0.0f ? -scaled : scaled;
}

// SDL button numbers (1 left, 2 middle, 3 right, 4, 5) to ours (0 left, 1 right, 2 middle, 3, 4).
int mouseIndexFromSdl(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

}  // namespace

// The indices map a name to its position in the config lists, and the state vectors run parallel
// to those lists. If two entries shared a name, lookups would find the later one.
Input::Input(InputConfig config) : config_(std::move(config)), virtual_(this) {
  for (std::size_t i = 0; i < config_.axes().size(); ++i) axisIndex_[config_.axes()[i].name] = static_cast<int>(i);
  for (std::size_t i = 0; i < config_.buttons().size(); ++i) {
    buttonIndex_[config_.buttons()[i].name] = static_cast<int>(i);
  }
  axisStates_.resize(config_.axes().size());
  buttonStates_.resize(config_.buttons().size());
}

Input::~Input() {
  if (gCurrent == this) gCurrent = nullptr;
  // Controllers are closed before their subsystem shuts down. Injected pads have no handle and
  // need no closing.
  for (auto& [id, pad] : pads_) {
    if (pad.handle != nullptr) SDL_GameControllerClose(pad.handle);
  }
  pads_.clear();
  // SDL counts subsystem starts, so this quits only what startGamepads itself started.
  if (gamepadsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Input* Input::current() { return gCurrent; }
void Input::setCurrent(Input* input) { gCurrent = input; }

// ---------------------------------------------------------------- frame

void Input::beginFrame() {
  // Only the edges are cleared; held carries over, because a key that stays down sends no new
  // event once repeats are filtered out.
  for (auto& [key, state] : keys_) state.down = state.up = false;
  for (KeyState& state : mouseButtons_) state.down = state.up = false;
  for (ButtonState& state : buttonStates_) state.down = state.up = false;
  for (auto& [id, pad] : pads_) pad.pressedNow.fill(false);
  mouseDelta_ = glm::vec2(0.0f);
  scrollDelta_ = glm::vec2(0.0f);
  mouseMoved_ = false;
  // A lifted finger stays listed for the frame in which it ended, so readers can see
  // TouchPhase::Ended; it goes away here and frees its finger id.
  std::erase_if(touchRecords_, [](const TouchRecord& r) { return r.ended; });
  for (TouchRecord& record : touchRecords_) {
    record.began = record.moved = false;
    record.touch.deltaPosition = glm::vec2(0.0f);
    record.touch.phase = TouchPhase::Stationary;
  }
  rebuildTouchList();
  // The list stays empty until endEvents fills it again.
  pointers_.clear();
  virtual_.beginFrame();
}

void Input::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The system's auto-repeat is dropped, so holding a key is a single press.
      if (event.key.repeat == 0) onKey(event.key.keysym.sym, event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      // SDL's y grows downwards; the position and the relative motion are both flipped so that
      // moving up is positive.
      onMouseMove(fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
                  glm::vec2(static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int index = mouseIndexFromSdl(event.button.button);
      if (index < 0) break;
      glm::vec2 at = fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      // SDL can also send a finger as mouse events. The flag lets endEvents leave out that mouse
      // pointer, since the finger is already listed as a pointer of its own.
      bool fromTouch = event.button.which == SDL_TOUCH_MOUSEID;
      // A click may come without a motion event before it. Moving first makes onMouseButton record
      // the press where the click happened.
      if (at != mousePosition_) onMouseMove(at, at - mousePosition_);
      onMouseButton(index, event.type == SDL_MOUSEBUTTONDOWN, fromTouch);
      break;
    }
    case SDL_MOUSEWHEEL: {
      glm::vec2 notches(event.wheel.preciseX, event.wheel.preciseY);
      // A flipped wheel reports reversed values; negating them gives the same sign for both
      // settings.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      scrollDelta_ += notches;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL's mouse-as-touch emulation would double every mouse press.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      glm::vec2 at = fromNormalized(event.tfinger.x, event.tfinger.y);
      if (event.type == SDL_FINGERDOWN) {
        onFingerDown(event.tfinger.touchId, event.tfinger.fingerId, at);
      } else if (event.type == SDL_FINGERMOTION) {
        onFingerMove(event.tfinger.touchId, event.tfinger.fingerId, at);
      } else {
        onFingerUp(event.tfinger.touchId, event.tfinger.fingerId, at);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        setScreenSize(event.window.data1, event.window.data2);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Key-up events for keys let go while another window has focus never
        // arrive; without this a held key would stay held.
        releaseAllHeld();
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For this event SDL's which is a device index, while for the removed event it is the
      // instance id that keys pads_.
      onPadAdded(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      onPadRemoved(event.cdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        // The SDL range is -32768..32767, so full negative deflection divides to slightly below -1
        // and needs the clamp.
        onPadAxis(event.caxis.which, static_cast<SDL_GameControllerAxis>(event.caxis.axis),
                  std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f));
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
        onPadButton(event.cbutton.which, static_cast<SDL_GameControllerButton>(event.cbutton.button),
                    event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    default:
      break;
  }
}

// Meant to run once per frame, after the events: a second call would move the key axes again and,
// seeing held buttons as held already, clear their down edge.
void Input::endEvents(float unscaledDt) {
  // A NaN would spread into every key axis it touches, and a negative time would step the axes
  // away from their targets.
  if (!std::isfinite(unscaledDt) || unscaledDt < 0.0f) {
    warnOnce("bad dt", str("endEvents got frame time ", unscaledDt, " s; using 0"));
    unscaledDt = 0.0f;
  }

  // Named buttons: held from any binding; down only when the button was not
  // held last frame, so a second key on the same button is not a new press,
  // while a tap that began and ended within this frame still counts once.
  const auto& buttons = config_.buttons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    ButtonState& state = buttonStates_[i];
    bool pressedNow = false;
    bool heldNow = buttonBindingHeld(buttons[i], pressedNow);
    bool wasHeld = state.held;
    // A tap inside one frame has wasHeld false, heldNow false and pressedNow true, so down and up
    // are both set while held stays false. Next frame nothing is pressed and both read false.
    state.down = !wasHeld && (heldNow || pressedNow);
    state.up = (wasHeld && !heldNow) || (state.down && !heldNow);
    state.held = heldNow;
  }

  const auto& axes = config_.axes();
  for (std::size_t i = 0; i < axes.size(); ++i) {
    const InputConfig::Axis& axis = axes[i];
    AxisState& state = axisStates_[i];

    // Each direction counts once however many of its keys are held, so target is -1, 0 or 1, and
    // opposite keys cancel to 0.
    float target = 0.0f;
    for (SDL_Keycode key : axis.positiveKeys) {
      auto it = keys_.find(key);
      if (it != keys_.end() && it->second.held) {
        target += 1.0f;
        break;
      }
    }
    for (SDL_Keycode key : axis.negativeKeys) {
      auto it = keys_.find(key);
      if (it != keys_.end() && it->second.held) {
        target -= 1.0f;
        break;
      }
    }
    if (target != 0.0f) {
      // With snap, reversing starts from the centre: at 0.8 with the negative key pressed, the
      // value drops to 0 and moves towards -1 from there.
      if (axis.snap && state.keyValue * target < 0.0f) state.keyValue = 0.0f;
      // Sensitivity is a speed in units per second here: 3 with a 0.1 s frame moves the value by
      // 0.3.
      state.keyValue = moveTowards(state.keyValue, target, axis.sensitivity * unscaledDt);
    } else {
      // Gravity is the return speed, used when no key is held and also when opposite keys cancel.
      state.keyValue = moveTowards(state.keyValue, 0.0f, axis.gravity * unscaledDt);
    }

    float pad = padAxisValue(axis);
    float mouse = 0.0f;
    // Mouse motion is already an amount per frame, so it is scaled by sensitivity but not by frame
    // time, and it is not clamped to -1..1.
    switch (axis.mouse) {
      case InputConfig::MouseAxis::X: mouse = mouseDelta_.x * axis.sensitivity; break;
      case InputConfig::MouseAxis::Y: mouse = mouseDelta_.y * axis.sensitivity; break;
      case InputConfig::MouseAxis::Wheel: mouse = scrollDelta_.y * axis.sensitivity; break;
      case InputConfig::MouseAxis::None: break;
    }
    // The strongest source wins instead of adding up: keys at 0.4 and a pad at -0.7 give -0.7.
    state.value = largest(largest(state.keyValue, pad), mouse);
    // Raw differs only in its key part, which jumps straight to the target without smoothing.
    state.raw = largest(largest(target, pad), mouse);
  }

  rebuildTouchList();
  pointers_.clear();
  const KeyState& left = mouseButtons_[0];
  // The mouse is a pointer only while the left button is held or changed this frame, so plain
  // hovering produces none.
  if (!mouseFromTouch_ && (left.held || left.down || left.up)) {
    Pointer mouse;
    // Finger ids start at 0, so -1 cannot clash with one.
    mouse.id = -1;
    mouse.position = mousePosition_;
    mouse.pressPosition = mousePressPosition_;
    mouse.pressed = left.down;
    mouse.released = left.up;
    mouse.held = left.held;
    mouse.moved = mouseMoved_;
    pointers_.push_back(mouse);
  }
  for (const TouchRecord& record : touchRecords_) {
    Pointer finger;
    finger.id = record.touch.fingerId;
    finger.position = record.touch.position;
    finger.pressPosition = record.touch.pressPosition;
    // Taken from the began flag rather than the phase, because a tap within one frame already has
    // the phase Ended and would lose its press.
    finger.pressed = record.began;
    finger.released = record.ended;
    finger.held = !record.ended;
    finger.moved = record.moved;
    pointers_.push_back(finger);
  }
}

bool Input::startGamepads() {
  if (gamepadsStarted_) return true;
  auto started = std::chrono::steady_clock::now();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::warn("INPUT", str("game controllers unavailable: ", SDL_GetError()));
    return false;
  }
  // Set before the scan, since onPadAdded returns early until it is true.
  gamepadsStarted_ = true;
  int devices = SDL_NumJoysticks();
  // SDL_NumJoysticks returns a negative number on failure, and the loop then does nothing.
  for (int i = 0; i < devices; ++i) onPadAdded(i);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  Log::info("INPUT", str("game controllers started in ", ms.count(), " ms, ", gamepadCount(), " connected"));
  return true;
}

// Pads without a handle, such as the injected one, are not counted.
int Input::gamepadCount() const {
  int count = 0;
  for (const auto& [id, pad] : pads_) count += pad.handle != nullptr ? 1 : 0;
  return count;
}

void Input::setScreenSize(int widthPx, int heightPx) {
  // Keeps the last usable size; a zero size would collapse every finger position onto one edge.
  if (widthPx <= 0 || heightPx <= 0) {
    Log::warn("INPUT", str("ignoring screen size ", widthPx, "x", heightPx));
    return;
  }
  screenWidth_ = widthPx;
  screenHeight_ = heightPx;
}

glm::ivec2 Input::screenSize() const { return {screenWidth_, screenHeight_}; }

// ---------------------------------------------------------------- event paths

void Input::onKey(SDL_Keycode key, bool down) {
  // Creates the record the first time a key is seen; until then findKey answers null and the key
  // reads as up.
  KeyState& state = keys_[key];
  // Edges are set only on a real change, so a repeated down or a stray up does nothing. A press
  // and release in the same frame leave both down and up set.
  if (down && !state.held) {
    state.held = true;
    state.down = true;
  } else if (!down && state.held) {
    state.held = false;
    state.up = true;
  }
}

void Input::onMouseMove(glm::vec2 positionPx, glm::vec2 deltaPx) {
  mousePosition_ = positionPx;
  // Several motion events in one frame add up. The moved flag stays set even if they cancel out,
  // such as 5 right and then 5 left.
  mouseDelta_ += deltaPx;
  if (deltaPx != glm::vec2(0.0f)) mouseMoved_ = true;
}

void Input::onMouseButton(int button, bool down, bool fromTouch) {
  // The index is not checked here; callers pass it through mouseIndexFromSdl or checkMouseIndex
  // first.
  KeyState& state = mouseButtons_[static_cast<std::size_t>(button)];
  if (down && !state.held) {
    state.held = true;
    state.down = true;
    // Only the left button feeds the pointer list, so only its press sets the origin and the press
    // position.
    if (button == 0) {
      mouseFromTouch_ = fromTouch;
      mousePressPosition_ = mousePosition_;
    }
  } else if (!down && state.held) {
    state.held = false;
    state.up = true;
  }
}

Input::TouchRecord* Input::findLiveTouch(SDL_TouchID device, SDL_FingerID finger) {
  for (TouchRecord& record : touchRecords_) {
    // Ended records are skipped, so a finger that lifts and lands again within one frame gets a
    // new record while the old one still reports its release.
    if (record.device == device && record.finger == finger && !record.ended) return &record;
  }
  return nullptr;
}

void Input::onFingerDown(SDL_TouchID device, SDL_FingerID finger, glm::vec2 positionPx) {
  if (findLiveTouch(device, finger) != nullptr) {
    // A second down for a finger we hold: treat it as a move.
    onFingerMove(device, finger, positionPx);
    return;
  }
  // Finds the lowest free id, rescanning after each clash because the records are not sorted by
  // id. With 0 and 2 in use it tries 0, then settles on 1. A touch that ended this frame still
  // occupies its id.
  int id = 0;
  for (bool taken = true; taken; ) {
    taken = false;
    for (const TouchRecord& record : touchRecords_) {
      if (record.touch.fingerId == id) {
        taken = true;
        ++id;
        break;
      }
    }
  }
  TouchRecord record;
  record.device = device;
  record.finger = finger;
  record.touch.fingerId = id;
  record.touch.position = positionPx;
  record.touch.pressPosition = positionPx;
  record.touch.phase = TouchPhase::Began;
  record.began = true;
  touchRecords_.push_back(record);
}

void Input::onFingerMove(SDL_TouchID device, SDL_FingerID finger, glm::vec2 positionPx) {
  TouchRecord* record = findLiveTouch(device, finger);
  if (record == nullptr) return;  // a finger that went down before we listened
  glm::vec2 delta = positionPx - record->touch.position;
  if (delta == glm::vec2(0.0f)) return;
  // The delta sums every move of the frame, while the position keeps the latest.
  record->touch.deltaPosition += delta;
  record->touch.position = positionPx;
  record->moved = true;
  // A touch that both lands and moves in one frame stays Began, so its start is not hidden from
  // readers of the phase.
  if (!record->began) record->touch.phase = TouchPhase::Moved;
}

void Input::onFingerUp(SDL_TouchID device, SDL_FingerID finger, glm::vec2 positionPx) {
  TouchRecord* record = findLiveTouch(device, finger);
  if (record == nullptr) return;
  // The final move must come before ended is set, because findLiveTouch no longer finds an ended
  // record.
  onFingerMove(device, finger, positionPx);
  record->ended = true;
  record->touch.phase = TouchPhase::Ended;
}

void Input::onPadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, float value) {
  if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
  // Checked before the clamp, which would let a NaN through.
  if (!std::isfinite(value)) value = 0.0f;
  // An unseen pad id gets an entry without a handle here; the injected pad comes into being this
  // way.
  pads_[pad].axes[static_cast<std::size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::onPadButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
  Pad& state = pads_[pad];
  auto index = static_cast<std::size_t>(button);
  // Remembers a press that is released again within the same frame, which held alone would miss.
  if (down && !state.held[index]) state.pressedNow[index] = true;
  state.held[index] = down;
}

void Input::onPadAdded(int deviceIndex) {
  if (!gamepadsStarted_) return;
  if (!SDL_IsGameController(deviceIndex)) return;
  // A device index can shift as controllers come and go, so pads are keyed by the instance id,
  // which stays with the connection.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  auto it = pads_.find(id);
  if (it != pads_.end() && it->second.handle != nullptr) return;  // start-up scan and the added event both report it
  SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
  if (handle == nullptr) {
    Log::warn("INPUT", str("cannot open game controller ", deviceIndex, ": ", SDL_GetError()));
    return;
  }
  pads_[id].handle = handle;
  const char* name = SDL_GameControllerName(handle);
  Log::info("INPUT", str("game controller connected: ", name != nullptr ? name : "unnamed"));
}

void Input::onPadRemoved(SDL_JoystickID pad) {
  auto it = pads_.find(pad);
  if (it == pads_.end()) return;
  if (it->second.handle != nullptr) {
    Log::info("INPUT", "game controller disconnected");
    SDL_GameControllerClose(it->second.handle);
  }
  // Its buttons stop counting; a button it held reads "up" this frame.
  pads_.erase(it);
}

// Goes through onKey and onMouseButton so that every release also sets its up edge. onKey finds
// the existing entry and inserts nothing, so the loop over keys_ is undisturbed. Touches and
// gamepads are left as they are.
void Input::releaseAllHeld() {
  for (auto& [key, state] : keys_) {
    if (state.held) onKey(key, false);
  }
  for (int i = 0; i < kMouseButtons; ++i) {
    if (mouseButtons_[static_cast<std::size_t>(i)].held) onMouseButton(i, false, mouseFromTouch_);
  }
}

// ---------------------------------------------------------------- helpers

glm::vec2 Input::fromWindow(float x, float y) const { return {x, static_cast<float>(screenHeight_) - y}; }

// SDL gives finger positions as 0..1 from the top left. On an 800x600 screen (0.25, 0.25) becomes
// (200, 450).
glm::vec2 Input::fromNormalized(float x, float y) const {
  return {x * static_cast<float>(screenWidth_), (1.0f - y) * static_cast<float>(screenHeight_)};
}

// Event methods change only touchRecords_, so touchList_ shows their effect after the next
// rebuild.
void Input::rebuildTouchList() {
  touchList_.clear();
  for (const TouchRecord& record : touchRecords_) touchList_.push_back(record.touch);
}

float Input::padAxisValue(const InputConfig::Axis& axis) const {
  float best = 0.0f;
  for (const auto& [id, pad] : pads_) {
    float sum = 0.0f;
    // The bindings of one pad add up, each after its own dead zone: without dead zones, 0.8 and an
    // inverted 0.3 give 0.5. Between pads the stronger one wins.
    for (const auto& binding : axis.gamepad) {
      float v = applyDeadZone(pad.axes[static_cast<std::size_t>(binding.axis)], binding.deadZone);
      sum += binding.invert ? -v : v;
    }
    best = largest(best, std::clamp(sum, -1.0f, 1.0f));
  }
  return best;
}

// pressedNow is only ever switched on here, so the caller must pass it in as false.
bool Input::buttonBindingHeld(const InputConfig::Button& button, bool& pressedNow) const {
  bool held = false;
  for (SDL_Keycode key : button.keys) {
    auto it = keys_.find(key);
    if (it == keys_.end()) continue;
    held = held || it->second.held;
    pressedNow = pressedNow || it->second.down;
  }
  for (const auto& [id, pad] : pads_) {
    for (SDL_GameControllerButton b : button.gamepadButtons) {
      held = held || pad.held[static_cast<std::size_t>(b)];
      pressedNow = pressedNow || pad.pressedNow[static_cast<std::size_t>(b)];
    }
    for (const auto& threshold : button.gamepadAxes) {
      float v = pad.axes[static_cast<std::size_t>(threshold.axis)];
      // Thresholds compare the axis without a dead zone and feed held only. An axis that crosses
      // and returns between two endEvents calls therefore leaves no press.
      held = held || (threshold.above ? v >= threshold.threshold : v <= threshold.threshold);
    }
  }
  return held;
}

void Input::warnOnce(const std::string& key, const std::string& text) const {
  // The key alone decides what counts as a repeat: after one "bad dt" warning, a different bad
  // frame time stays silent.
  if (warned_.insert(key).second) Log::warn("INPUT", text);
}

const Input::AxisState* Input::findAxisState(std::string_view name) const {
  auto it = axisIndex_.find(name);
  if (it == axisIndex_.end()) {
    // The prefix keeps an axis and a button of the same name from sharing one warning.
    warnOnce(str("axis:", name), str("unknown axis \"", name, "\""));
    return nullptr;
  }
  return &axisStates_[static_cast<std::size_t>(it->second)];
}

const Input::ButtonState* Input::findButtonState(std::string_view name) const {
  auto it = buttonIndex_.find(name);
  if (it == buttonIndex_.end()) {
    warnOnce(str("button:", name), str("unknown button \"", name, "\""));
    return nullptr;
  }
  return &buttonStates_[static_cast<std::size_t>(it->second)];
}

bool Input::resolveKey(std::string_view keyName, SDL_Keycode& key) const {
  auto it = keyNameCache_.find(keyName);
  if (it == keyNameCache_.end()) {
    // Failures are cached too, as SDLK_UNKNOWN, so each spelling is translated once however often
    // it is polled.
    it = keyNameCache_.emplace(std::string(keyName), InputNames::keyFromName(keyName)).first;
  }
  key = it->second;
  if (key == SDLK_UNKNOWN) {
    warnOnce(str("key:", keyName), str("unknown key \"", keyName, "\""));
    return false;
  }
  return true;
}

// Null means either an unknown name or a key not touched yet; the readers treat both as false.
const Input::KeyState* Input::findKey(std::string_view keyName) const {
  SDL_Keycode key = SDLK_UNKNOWN;
  if (!resolveKey(keyName, key)) return nullptr;
  auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : &it->second;
}

bool Input::checkMouseIndex(int button) const {
  if (button >= 0 && button < kMouseButtons) return true;
  warnOnce(str("mouse:", button), str("unknown mouse button ", button, " (0..", kMouseButtons - 1, ")"));
  return false;
}

// Unlike the value readers, these two queries never warn, so they suit names that may be absent.
bool Input::hasAxis(std::string_view name) const { return axisIndex_.find(name) != axisIndex_.end(); }
bool Input::hasButton(std::string_view name) const { return buttonIndex_.find(name) != buttonIndex_.end(); }

// ---------------------------------------------------------------- instance readers

float Input::axisValue(std::string_view name) const {
  const AxisState* state = findAxisState(name);
  return state != nullptr ? state->value : 0.0f;
}

float Input::axisRawValue(std::string_view name) const {
  const AxisState* state = findAxisState(name);
  return state != nullptr ? state->raw : 0.0f;
}

bool Input::buttonHeld(std::string_view name) const {
  const ButtonState* state = findButtonState(name);
  return state != nullptr && state->held;
}

bool Input::buttonWentDown(std::string_view name) const {
  const ButtonState* state = findButtonState(name);
  return state != nullptr && state->down;
}

bool Input::buttonWentUp(std::string_view name) const {
  const ButtonState* state = findButtonState(name);
  return state != nullptr && state->up;
}

// Key and mouse readers see a change as soon as its event is handled, while the named buttons
// follow in endEvents.
bool Input::keyHeld(std::string_view keyName) const {
  const KeyState* state = findKey(keyName);
  return state != nullptr && state->held;
}

bool Input::keyWentDown(std::string_view keyName) const {
  const KeyState* state = findKey(keyName);
  return state != nullptr && state->down;
}

bool Input::keyWentUp(std::string_view keyName) const {
  const KeyState* state = findKey(keyName);
  return state != nullptr && state->up;
}

bool Input::mouseHeld(int button) const {
  return checkMouseIndex(button) && mouseButtons_[static_cast<std::size_t>(button)].held;
}

bool Input::mouseWentDown(int button) const {
  return checkMouseIndex(button) && mouseButtons_[static_cast<std::size_t>(button)].down;
}

bool Input::mouseWentUp(int button) const {
  return checkMouseIndex(button) && mouseButtons_[static_cast<std::size_t>(button)].up;
}

// ---------------------------------------------------------------- static readers

float Input::getAxis(std::string_view name) {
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

// Includes touches that ended this frame, so this can be higher than the number of fingers still
// down.
int Input::touchCount() {
  Input* input = currentOrWarn();
  return input != nullptr ? static_cast<int>(input->touches().size()) : 0;
}

Touch Input::getTouch(int index) {
  Input* input = currentOrWarn();
  if (input == nullptr) return Touch{};
  const auto& list = input->touches();
  // The negative test comes first because the cast would turn -1 into a huge index.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    input->warnOnce(str("touch:", index),
                    str("getTouch(", index, ") out of range (", list.size(), " touches); answering no touch"));
    return Touch{};
  }
  return list[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- injection

bool Input::pressKey(std::string_view keyName) {
  SDL_Keycode key = SDLK_UNKNOWN;
  if (!resolveKey(keyName, key)) return false;
  // Inject after beginFrame, which clears the edges; an earlier press would still be held but no
  // longer read as just pressed.
  onKey(key, true);
  return true;
}

// The result tells only whether the name is known; releasing a key that is not held also returns
// true.
bool Input::releaseKey(std::string_view keyName) {
  SDL_Keycode key = SDLK_UNKNOWN;
  if (!resolveKey(keyName, key)) return false;
  onKey(key, false);
  return true;
}

bool Input::setGamepadAxis(std::string_view axisName, float value) {
  SDL_GameControllerAxis axis = InputNames::gamepadAxisFromName(axisName);
  if (axis == SDL_CONTROLLER_AXIS_INVALID) {
    warnOnce(str("padaxis:", axisName), str("unknown gamepad axis \"", axisName, "\""));
    return false;
  }
  // The value stays until it is set again, so a test must return the stick to 0 itself.
  onPadAxis(kInjectedPad, axis, value);
  return true;
}

bool Input::pressGamepadButton(std::string_view buttonName) {
  SDL_GameControllerButton button = InputNames::gamepadButtonFromName(buttonName);
  if (button == SDL_CONTROLLER_BUTTON_INVALID) {
    warnOnce(str("padbutton:", buttonName), str("unknown gamepad button \"", buttonName, "\""));
    return false;
  }
  onPadButton(kInjectedPad, button, true);
  return true;
}

bool Input::releaseGamepadButton(std::string_view buttonName) {
  SDL_GameControllerButton button = InputNames::gamepadButtonFromName(buttonName);
  if (button == SDL_CONTROLLER_BUTTON_INVALID) {
    // Uses the same warning key as pressGamepadButton, so a wrong name is logged once for the
    // pair.
    warnOnce(str("padbutton:", buttonName), str("unknown gamepad button \"", buttonName, "\""));
    return false;
  }
  onPadButton(kInjectedPad, button, false);
  return true;
}

// The delta is worked out from the old position before onMouseMove replaces it.
void Input::moveMouse(glm::vec2 positionPx) { onMouseMove(positionPx, positionPx - mousePosition_); }

// The press lands at the current mouse position, so call moveMouse first. Passing false for
// fromTouch lets a left press appear as the mouse pointer.
void Input::pressMouseButton(int button) {
  if (checkMouseIndex(button)) onMouseButton(button, true, false);
}

void Input::releaseMouseButton(int button) {
  if (checkMouseIndex(button)) onMouseButton(button, false, false);
}

void Input::scrollMouse(glm::vec2 notches) { scrollDelta_ += notches; }

// The finger number only identifies the touch between these three calls; the reported fingerId is
// the lowest free one and may differ.
void Input::touchBegin(int finger, glm::vec2 positionPx) { onFingerDown(kInjectedTouchDevice, finger, positionPx); }
void Input::touchMove(int finger, glm::vec2 positionPx) { onFingerMove(kInjectedTouchDevice, finger, positionPx); }
void Input::touchEnd(int finger, glm::vec2 positionPx) { onFingerUp(kInjectedTouchDevice, finger, positionPx); }

}  // namespace fw
