#pragma once
// Per-frame input state: named axes and buttons from input.json, keys, mouse,
// touches and game controllers, plus the virtual layer for on-screen controls.
//
// One Input is owned by the World and made current with setCurrent(); the
// game reads it through the static readers (Input::getAxis("Horizontal"),
// Input::getButtonDown("Space"), ...). An unknown name logs one warning per
// name (`INPUT: unknown axis "Foo"`) and answers 0 / false.
//
// Frame protocol — the World calls, every frame, in this order:
//   1. beginFrame()            clears last frame's down/up flags, the mouse and
//                              wheel deltas, finished touches, and the virtual
//                              layer's down/up flags;
//   2. the platform events     for every event polled this frame (keys,
//                              mouse, wheel, fingers, window size/focus,
//                              controller hot-plug, axes and buttons): the
//                              platform layer translates its own events into
//                              the *Event calls below (SdlInputTranslator);
//   3. endEvents(unscaledDt)   composes the named buttons from their bindings
//                              and eases the axes over the frame's real time
//                              in seconds (unaffected by the time scale);
//   4. EventSystem::dispatch(input)  pointer down/drag/up to UI targets;
//   5. game code (fixedUpdate, update, ...) reads the state.
// Game controllers: SDL's controller subsystem can take from 0.4 s to
// seconds to start, so it is not started with the window. The World calls
// startGamepads() once, after the first frame has been presented; it starts
// the subsystem and opens every connected controller; later ones arrive by
// hot-plug events. Headless runs never call startGamepads nor get platform
// events, so they never touch SDL's input subsystems (the name tables of
// InputNames are plain look-ups). This header needs no SDL header: keys and
// pad controls are the input layer's own codes (KeyCode, GamepadAxis,
// GamepadButton).
//
// The parts, one per device: Keyboard, Mouse, TouchScreen, Gamepads; the
// named axes and buttons composed from them: AxisMapping, ButtonMapping;
// injection by name for tests: InputInjector.
//
// Coordinates: mouse, touch and pointer positions are in window pixels (as SDL
// reports mouse positions) with the origin at the bottom-left corner and y up;
// the World passes the window size with setScreenSize (size-change events are
// handled here too). Default size 1920×1080.
//
// Axis values: keys ease toward ±1 by sensitivity·dt and fall back to 0 by
// gravity·dt when none is held (snap: jump to 0 first when the opposite key is
// pressed); gamepad axes are raw with their dead zone; mouse axes are the
// frame's delta × sensitivity. The axis reads the input of largest magnitude.
// getAxisRaw reads keys as -1/0/1 without easing.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/AxisMapping.h"
#include "engine/input/ButtonMapping.h"
#include "engine/input/GamepadAxis.h"
#include "engine/input/GamepadButton.h"
#include "engine/input/Gamepads.h"
#include "engine/input/InputConfig.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchScreen.h"
#include "engine/input/VirtualInput.h"

namespace fw {

class Input {
 public:
  // One pointer as the event system sees it this frame: the mouse (left
  // button, id -1; left out while the mouse is SDL's touch emulation) and
  // each touch (its fingerId).
  struct Pointer {
    int id = -1;
    glm::vec2 position{0.0f};       // now
    glm::vec2 pressPosition{0.0f};  // where it went down
    bool pressed = false;           // went down this frame
    bool released = false;          // went up this frame (a tap can have both)
    bool held = false;              // down after this frame's events
    bool moved = false;             // moved this frame
  };

  static constexpr int kMouseButtons = Mouse::kButtons;  // 0 left, 1 right, 2 middle, 3 and 4 side buttons

  explicit Input(InputConfig config = {});
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  static Input* current();
  static void setCurrent(Input* input);

  // ---- Frame protocol (see the top of this file) ----
  void beginFrame();
  void endEvents(float unscaledDt);
  // Starts SDL's game controller subsystem and opens the connected
  // controllers. Call once after the first presented frame; false (with a
  // warning) when the subsystem cannot start. Later calls do nothing.
  bool startGamepads();
  bool gamepadsStarted() const { return gamepads_.started(); }
  int gamepadCount() const;
  // The connected pads' names (settings screen).
  std::vector<std::string> gamepadNames() const { return gamepads_.connectedNames(); }
  // What went down this frame (a settings screen waiting for a new binding).
  std::vector<KeyCode> keysWentDown() const { return keyboard_.wentDown(); }
  std::vector<GamepadButton> padButtonsWentDown() const { return gamepads_.buttonsWentDown(); }
  // Pad axes pushed past half their travel this frame (a stick or trigger for a new binding).
  std::vector<Gamepads::AxisPush> padAxesPushed() const { return gamepads_.axesPushed(0.5f); }
  // Mouse buttons (0 left .. 4) that went down this frame, touch emulation left out.
  std::vector<int> mouseButtonsWentDown() const;
  // A player's own binding of a named button (its keys and pad buttons); the
  // next composition uses it. False for a name input.json does not have.
  bool rebindButton(std::string_view name, std::vector<KeyCode> keys, std::vector<GamepadButton> pads) {
    return config_.setButtonBindings(name, std::move(keys), std::move(pads));
  }
  // The whole binding of a named button or axis of input.json (keys, pad
  // buttons and axes, mouse buttons), replaced by `button.name` / `axis.name`;
  // the next composition uses it. False (and nothing changed) for a name
  // input.json does not have: the mappings keep the names they were made with.
  bool rebindButton(const InputConfig::Button& button);
  bool rebindAxis(const InputConfig::Axis& axis);

  void setScreenSize(int widthPx, int heightPx);
  glm::ivec2 screenSize() const;

  // ---- Platform events (step 2 of the frame protocol) ----
  // Window positions are the platform's: pixels from the top-left corner,
  // y down; Input turns them bottom-left, y up. Finger positions are 0..1 of
  // the window, also from the top-left.
  void keyEvent(KeyCode key, bool down);  // key repeats are no events
  void mouseMotionEvent(glm::vec2 windowPx, glm::vec2 relativeWindowPx);
  // Moves the pointer to `windowPx` first when it is not there. `fromTouch`:
  // the platform's mouse emulation of a finger.
  void mouseButtonEvent(int button, bool down, glm::vec2 windowPx, bool fromTouch);
  void mouseWheelEvent(glm::vec2 notches);  // y > 0 away from the user
  void fingerDownEvent(std::int64_t device, std::int64_t finger, glm::vec2 normalized);
  void fingerMoveEvent(std::int64_t device, std::int64_t finger, glm::vec2 normalized);
  void fingerUpEvent(std::int64_t device, std::int64_t finger, glm::vec2 normalized);
  // Key-up events for keys let go while another window has focus never
  // arrive; this lets go of every held key and mouse button.
  void focusLostEvent();
  void gamepadAddedEvent(int deviceIndex);
  void gamepadRemovedEvent(int pad);
  void gamepadAxisEvent(int pad, GamepadAxis axis, float value);  // -1..1
  void gamepadButtonEvent(int pad, GamepadButton button, bool down);

  // ---- Readers the game calls (on the current Input) ----
  static float getAxis(std::string_view name);
  static float getAxisRaw(std::string_view name);
  static bool getButton(std::string_view name);
  static bool getButtonDown(std::string_view name);
  static bool getButtonUp(std::string_view name);
  static bool getKey(std::string_view keyName);  // SDL key names, lower-cased: "escape", "space"
  static bool getKeyDown(std::string_view keyName);
  static bool getKeyUp(std::string_view keyName);
  static bool getMouseButton(int button);
  static bool getMouseButtonDown(int button);
  static bool getMouseButtonUp(int button);
  static glm::vec2 mousePosition();  // pixels, origin bottom-left, y up
  static int touchCount();
  static Touch getTouch(int index);  // out of range: logged once, answers a Touch with fingerId -1

  // ---- The same on this instance ----
  float axisValue(std::string_view name) const;
  float axisRawValue(std::string_view name) const;
  bool buttonHeld(std::string_view name) const;
  bool buttonWentDown(std::string_view name) const;
  bool buttonWentUp(std::string_view name) const;
  bool keyHeld(std::string_view keyName) const;
  bool keyWentDown(std::string_view keyName) const;
  bool keyWentUp(std::string_view keyName) const;
  bool mouseHeld(int button) const;
  bool mouseWentDown(int button) const;
  bool mouseWentUp(int button) const;
  glm::vec2 mousePixels() const { return mouse_.position(); }
  glm::vec2 mouseDelta() const { return mouse_.delta(); }         // this frame, pixels, y up
  glm::vec2 scrollDelta() const { return mouse_.scrollDelta(); }  // this frame, wheel notches
  const std::vector<Touch>& touches() const { return touchScreen_.touches(); }
  const std::vector<Pointer>& pointers() const { return pointers_; }  // rebuilt by endEvents
  // Quiet checks (no warning) for layers that may ask about any name.
  bool hasAxis(std::string_view name) const;
  bool hasButton(std::string_view name) const;
  const InputConfig& config() const { return config_; }

  VirtualInput& virtualInput() { return virtual_; }
  const VirtualInput& virtualInput() const { return virtual_; }

  // ---- Injection for tests and tools: the same paths as platform events ----
  // Unknown names log a warning and return false (InputInjector).
  bool pressKey(std::string_view keyName);
  bool releaseKey(std::string_view keyName);
  bool setGamepadAxis(std::string_view axisName, float value);  // SDL axis name, -1..1 (triggers 0..1)
  bool pressGamepadButton(std::string_view buttonName);         // SDL button name
  bool releaseGamepadButton(std::string_view buttonName);
  void moveMouse(glm::vec2 positionPx);  // bottom-left origin
  void pressMouseButton(int button);
  void releaseMouseButton(int button);
  void scrollMouse(glm::vec2 notches);
  void touchBegin(int finger, glm::vec2 positionPx);
  void touchMove(int finger, glm::vec2 positionPx);
  void touchEnd(int finger, glm::vec2 positionPx);

 private:
  friend class InputInjector;

  glm::vec2 fromWindow(glm::vec2 windowPx) const;
  glm::vec2 fromNormalized(glm::vec2 normalized) const;
  void rebuildPointers();

  const AxisMapping::State* findAxisState(std::string_view name) const;
  const PressState* findButtonState(std::string_view name) const;
  bool resolveKey(std::string_view keyName, KeyCode& key) const;
  const PressState* findKey(std::string_view keyName) const;
  bool checkMouseIndex(int button) const;
  void warnOnce(const std::string& key, const std::string& text) const;

  InputConfig config_;
  AxisMapping axes_;  // over config_
  ButtonMapping buttons_;

  Keyboard keyboard_;
  Mouse mouse_;
  TouchScreen touchScreen_;
  Gamepads gamepads_;
  std::vector<Pointer> pointers_;

  int screenWidth_ = 1920;
  int screenHeight_ = 1080;

  VirtualInput virtual_;
  mutable std::set<std::string> warned_;
};

}  // namespace fw
