#pragma once
// Name tables for input bindings: keyboard keys by SDL key name, lower-cased
// ("left", "right shift", "space", "2", "/", "keypad enter", "f11"), and
// game-controller axes and buttons by SDL's game-controller names ("leftx",
// "lefttrigger", "a", "dpup", "leftshoulder", ...).
//
// These are pure table look-ups inside SDL: they need no SDL_Init and open no
// device, so headless runs and tests can use them freely. Only the .cpp sees
// SDL; the codes here are the input layer's own types.
#include <string>
#include <string_view>

#include "engine/input/GamepadAxis.h"
#include "engine/input/GamepadButton.h"
#include "engine/input/KeyCode.h"

namespace fw {

class InputNames {
 public:
  // kKeyUnknown when the name is not a key. Matching ignores ASCII case.
  static KeyCode keyFromName(std::string_view name);
  // Lower-cased SDL name of a key ("right shift"); "" for kKeyUnknown.
  static std::string keyName(KeyCode key);

  // GamepadAxis::Invalid / GamepadButton::Invalid when unknown.
  // Exact SDL names only (SDL's own parser also takes "+leftx"; we do not).
  static GamepadAxis gamepadAxisFromName(std::string_view name);
  static GamepadButton gamepadButtonFromName(std::string_view name);
  static std::string gamepadAxisName(GamepadAxis axis);
  static std::string gamepadButtonName(GamepadButton button);

  // Mouse buttons in Mouse's numbering: "left" 0, "right" 1, "middle" 2,
  // "x1" 3, "x2" 4; -1 / "" when unknown.
  static int mouseButtonFromName(std::string_view name);
  static std::string mouseButtonName(int button);

  // "leftx, lefty, ..." — the valid names, for error messages.
  static std::string gamepadAxisList();
  static std::string gamepadButtonList();
};

}  // namespace fw
