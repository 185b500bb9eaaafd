#pragma once
// Name tables for input bindings: keyboard keys by SDL key name, lower-cased
// ("left", "right shift", "space", "2", "/", "keypad enter", "f11"), and
// game-controller axes and buttons by SDL's game-controller names ("leftx",
// "lefttrigger", "a", "dpup", "leftshoulder", ...).
//
// These are pure table look-ups inside SDL: they need no SDL_Init and open no
// device, so headless runs and tests can use them freely.
#include <string>
#include <string_view>

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

namespace fw {

class InputNames {
 public:
  // SDLK_UNKNOWN when the name is not a key. Matching ignores ASCII case.
  static SDL_Keycode keyFromName(std::string_view name);
  // Lower-cased SDL name of a key ("right shift"); "" for SDLK_UNKNOWN.
  static std::string keyName(SDL_Keycode key);

  // SDL_CONTROLLER_AXIS_INVALID / SDL_CONTROLLER_BUTTON_INVALID when unknown.
  // Exact SDL names only (SDL's own parser also takes "+leftx"; we do not).
  static SDL_GameControllerAxis gamepadAxisFromName(std::string_view name);
  static SDL_GameControllerButton gamepadButtonFromName(std::string_view name);
  static std::string gamepadAxisName(SDL_GameControllerAxis axis);
  static std::string gamepadButtonName(SDL_GameControllerButton button);

  // "leftx, lefty, ..." — the valid names, for error messages.
  static std::string gamepadAxisList();
  static std::string gamepadButtonList();
};

}  // namespace fw
