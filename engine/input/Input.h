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
//   2. handleEvent(e)          for every SDL event polled this frame (keys,
//                              mouse, wheel, fingers, window size/focus,
//                              controller hot-plug, axes and buttons);
//   3. endEvents(unscaledDt)   composes the named buttons from their bindings
//                              and eases the axes over the frame's real time
//                              in seconds (unaffected by the time scale);
//   4. EventSystem::dispatch(input)  pointer down/drag/up to UI targets;
//   5. game code (fixedUpdate, update, ...) reads the state.
// Game controllers: SDL's controller subsystem can take from 0.4 s to
// seconds to start, so it is not started with the window. The World calls
// startGamepads() once, after the first frame has been presented; it starts
// the subsystem and opens every connected controller; later ones arrive by
// hot-plug events. Headless runs never call startGamepads or handleEvent, so
// they never touch SDL's input subsystems (the name tables of InputNames are
// plain look-ups).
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
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <glm/vec2.hpp>

#include "engine/input/InputConfig.h"
#include "engine/input/Touch.h"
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

  static constexpr int kMouseButtons = 5;  // 0 left, 1 right, 2 middle, 3 and 4 side buttons

  explicit Input(InputConfig config = {});
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  static Input* current();
  static void setCurrent(Input* input);

  // ---- Frame protocol (see the top of this file) ----
  void beginFrame();
  void handleEvent(const SDL_Event& event);
  void endEvents(float unscaledDt);
  // Starts SDL's game controller subsystem and opens the connected
  // controllers. Call once after the first presented frame; false (with a
  // warning) when the subsystem cannot start. Later calls do nothing.
  bool startGamepads();
  bool gamepadsStarted() const { return gamepadsStarted_; }
  int gamepadCount() const;

  void setScreenSize(int widthPx, int heightPx);
  glm::ivec2 screenSize() const;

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
  glm::vec2 mousePixels() const { return mousePosition_; }
  glm::vec2 mouseDelta() const { return mouseDelta_; }    // this frame, pixels, y up
  glm::vec2 scrollDelta() const { return scrollDelta_; }  // this frame, wheel notches
  const std::vector<Touch>& touches() const { return touchList_; }
  const std::vector<Pointer>& pointers() const { return pointers_; }  // rebuilt by endEvents
  // Quiet checks (no warning) for layers that may ask about any name.
  bool hasAxis(std::string_view name) const;
  bool hasButton(std::string_view name) const;
  const InputConfig& config() const { return config_; }

  VirtualInput& virtualInput() { return virtual_; }
  const VirtualInput& virtualInput() const { return virtual_; }

  // ---- Injection for tests and tools: the same paths as SDL events ----
  // Unknown names log a warning and return false.
  bool pressKey(std::string_view keyName);
  bool releaseKey(std::string_view keyName);
  bool setGamepadAxis(std::string_view axisName, float value);  // SDL axis name, -1..1 (triggers 0..1)
  bool pressGamepadButton(std::string_view buttonName);         // SDL button name
  bool releaseGamepadButton(std::string_view buttonName);
  void moveMouse(glm::vec2 positionPx);                         // bottom-left origin
  void pressMouseButton(int button);
  void releaseMouseButton(int button);
  void scrollMouse(glm::vec2 notches);
  void touchBegin(int finger, glm::vec2 positionPx);
  void touchMove(int finger, glm::vec2 positionPx);
  void touchEnd(int finger, glm::vec2 positionPx);

 private:
  struct KeyState {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  struct Pad {
    SDL_GameController* handle = nullptr;  // null for the injected pad
    std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> held{};
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> pressedNow{};  // went down this frame
  };
  struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  struct AxisState {
    float keyValue = 0.0f;  // eased keyboard part
    float value = 0.0f;
    float raw = 0.0f;
  };
  struct TouchRecord {
    SDL_TouchID device = 0;
    SDL_FingerID finger = 0;
    Touch touch;
    bool began = false;
    bool moved = false;
    bool ended = false;
  };

  // The single paths every event and every injection goes through.
  void onKey(SDL_Keycode key, bool down);
  void onMouseMove(glm::vec2 positionPx, glm::vec2 deltaPx);
  void onMouseButton(int button, bool down, bool fromTouch);
  void onFingerDown(SDL_TouchID device, SDL_FingerID finger, glm::vec2 positionPx);
  void onFingerMove(SDL_TouchID device, SDL_FingerID finger, glm::vec2 positionPx);
  void onFingerUp(SDL_TouchID device, SDL_FingerID finger, glm::vec2 positionPx);
  void onPadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, float value);
  void onPadButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down);
  void onPadAdded(int deviceIndex);
  void onPadRemoved(SDL_JoystickID pad);
  void releaseAllHeld();

  glm::vec2 fromWindow(float x, float y) const;
  glm::vec2 fromNormalized(float x, float y) const;
  TouchRecord* findLiveTouch(SDL_TouchID device, SDL_FingerID finger);
  void rebuildTouchList();
  float padAxisValue(const InputConfig::Axis& axis) const;
  bool buttonBindingHeld(const InputConfig::Button& button, bool& pressedNow) const;

  const ButtonState* findButtonState(std::string_view name) const;
  const AxisState* findAxisState(std::string_view name) const;
  bool resolveKey(std::string_view keyName, SDL_Keycode& key) const;
  const KeyState* findKey(std::string_view keyName) const;
  bool checkMouseIndex(int button) const;
  void warnOnce(const std::string& key, const std::string& text) const;

  InputConfig config_;
  std::map<std::string, int, std::less<>> axisIndex_;
  std::map<std::string, int, std::less<>> buttonIndex_;
  std::vector<AxisState> axisStates_;
  std::vector<ButtonState> buttonStates_;

  std::map<SDL_Keycode, KeyState> keys_;
  mutable std::map<std::string, SDL_Keycode, std::less<>> keyNameCache_;

  std::array<KeyState, kMouseButtons> mouseButtons_{};
  bool mouseFromTouch_ = false;  // the left button press came from SDL's touch emulation
  glm::vec2 mousePosition_{0.0f};
  glm::vec2 mousePressPosition_{0.0f};
  glm::vec2 mouseDelta_{0.0f};
  glm::vec2 scrollDelta_{0.0f};
  bool mouseMoved_ = false;

  std::vector<TouchRecord> touchRecords_;
  std::vector<Touch> touchList_;
  std::vector<Pointer> pointers_;

  std::map<SDL_JoystickID, Pad> pads_;
  bool gamepadsStarted_ = false;

  int screenWidth_ = 1920;
  int screenHeight_ = 1080;

  VirtualInput virtual_;
  mutable std::set<std::string> warned_;
};

}  // namespace fw
