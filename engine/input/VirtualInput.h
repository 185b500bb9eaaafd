#pragma once
// The cross-platform virtual input layer: axes and buttons by name, driven by
// on-screen controls (touch sticks and buttons), read by game code.
//
// The layer belongs to the current Input (Input::virtualInput()); the static
// functions reach the current one, so controls and readers never hold it.
// Down/up follow the hardware buttons: true in the frame the press/release
// happened, cleared by the next Input::beginFrame. Drive the layer from
// pointer handlers (EventSystem::dispatch runs before the game's update), so
// every reader of that frame sees a press.
//
// Hardware fallback (on by default, the desktop behaviour): a name is also
// answered by the input manager when input.json defines it, so the same
// reader works with keys, gamepads and on-screen controls. Buttons combine by
// "or", axes by the larger magnitude. With the fallback off (touch-only
// builds) only on-screen controls count. A name that nothing drives answers
// 0 / false without a warning.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

class Input;

class VirtualInput {
 public:
  explicit VirtualInput(const Input* hardware = nullptr) : hardware_(hardware) {}

  // Static face: reaches Input::current()->virtualInput(); without a current
  // Input they warn once and do nothing / answer 0, false.
  static void setAxis(std::string_view name, float value);
  static float getAxis(std::string_view name);
  static void pressButton(std::string_view name);
  static void releaseButton(std::string_view name);
  // A press or release that takes effect at the start of the next frame, as
  // a hardware event would: for code that decides in its update, after
  // readers of this frame may already have looked.
  static void queuePress(std::string_view name);
  static void queueRelease(std::string_view name);
  static bool getButton(std::string_view name);
  static bool getButtonDown(std::string_view name);
  static bool getButtonUp(std::string_view name);

  // Instance face.
  void setAxisValue(std::string_view name, float value);  // clamped to -1..1; NaN counts as 0
  float axisValue(std::string_view name) const;
  void press(std::string_view name);    // a second press while held is not a new down
  void release(std::string_view name);  // a release while not held is not an up
  bool held(std::string_view name) const;
  bool wentDown(std::string_view name) const;
  bool wentUp(std::string_view name) const;

  void queue(std::string_view name, bool press);

  // Called by Input::beginFrame: clears last frame's down/up, then applies
  // the queued presses and releases in the order they came.
  void beginFrame();

  void setHardwareFallback(bool on) { fallback_ = on; }
  bool hardwareFallback() const { return fallback_; }

 private:
  std::vector<std::pair<std::string, bool>> queued_;  // name, press
  struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  const ButtonState* findButton(std::string_view name) const;

  const Input* hardware_;
  bool fallback_ = true;
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, ButtonState, std::less<>> buttons_;
};

}  // namespace fw
