/*
 * Translates between names in text and SDL's key, axis and button codes, in both directions. Keys
 * go through SDL's own look-ups, while controller axes and buttons are found by comparing the name
 * with SDL's string for each code, so no table is kept here. Failure comes back as SDL's unknown
 * or invalid value, or as an empty string.
 */
#include "engine/input/InputNames.h"

#include <cctype>

#include <SDL_keyboard.h>

namespace fw {

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  // tolower is undefined for a negative char, so bytes above 127 go through unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

SDL_Keycode InputNames::keyFromName(std::string_view name) {
  if (name.empty()) return SDLK_UNKNOWN;
  // SDL needs a terminated string; a name with an embedded NUL is no key.
  if (name.find('\0') != std::string_view::npos) return SDLK_UNKNOWN;
  std::string terminated(name);
  return SDL_GetKeyFromName(terminated.c_str());
}

std::string InputNames::keyName(SDL_Keycode key) {
  if (key == SDLK_UNKNOWN) return {};
  // SDL returns names such as "Space"; the lowered "space" still works in keyFromName because SDL
  // ignores case there.
  return lowered(SDL_GetKeyName(key));
}

SDL_GameControllerAxis InputNames::gamepadAxisFromName(std::string_view name) {
  for (int i = 0; i < SDL_CONTROLLER_AXIS_MAX; ++i) {
    auto axis = static_cast<SDL_GameControllerAxis>(i);
    const char* sdlName = SDL_GameControllerGetStringForAxis(axis);
    // The match is exact: "leftx" is found, "LeftX" is not.
    if (sdlName != nullptr && name == sdlName) return axis;
  }
  return SDL_CONTROLLER_AXIS_INVALID;
}

SDL_GameControllerButton InputNames::gamepadButtonFromName(std::string_view name) {
  for (int i = 0; i < SDL_CONTROLLER_BUTTON_MAX; ++i) {
    auto button = static_cast<SDL_GameControllerButton>(i);
    const char* sdlName = SDL_GameControllerGetStringForButton(button);
    if (sdlName != nullptr && name == sdlName) return button;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

std::string InputNames::gamepadAxisName(SDL_GameControllerAxis axis) {
  const char* sdlName = SDL_GameControllerGetStringForAxis(axis);
  // A std::string must not be built from a null pointer, so a code without a name becomes "".
  return sdlName != nullptr ? sdlName : "";
}

std::string InputNames::gamepadButtonName(SDL_GameControllerButton button) {
  const char* sdlName = SDL_GameControllerGetStringForButton(button);
  return sdlName != nullptr ? sdlName : "";
}

std::string InputNames::gamepadAxisList() {
  std::string out;
  for (int i = 0; i < SDL_CONTROLLER_AXIS_MAX; ++i) {
    // The separator waits until out holds a name, giving "leftx, lefty, ..." with no comma in
    // front.
    if (!out.empty()) out += ", ";
    out += gamepadAxisName(static_cast<SDL_GameControllerAxis>(i));
  }
  return out;
}

std::string InputNames::gamepadButtonList() {
  std::string out;
  for (int i = 0; i < SDL_CONTROLLER_BUTTON_MAX; ++i) {
    if (!out.empty()) out += ", ";
    out += gamepadButtonName(static_cast<SDL_GameControllerButton>(i));
  }
  return out;
}

}  // namespace fw
