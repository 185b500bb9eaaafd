/*
 * Translates between binding names and the numeric codes of the input layer, using SDL's tables
 * for keys and pads and a small local table for mouse buttons. Codes are cast straight to and from
 * SDL's enums, which holds only because of the compile-time checks at the top. Pad look-ups scan
 * by index and compare SDL's own strings, so the look-ups, the reverse names and the lists in
 * error messages agree.
 */
#include "engine/input/InputNames.h"

#include <array>
#include <cctype>

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

namespace fw {

// Our codes are SDL's numbers; a newer SDL that renumbers fails here.
static_assert(sizeof(KeyCode) == sizeof(SDL_Keycode) && kKeyUnknown == SDLK_UNKNOWN);
// The counts matter as much as the values: the loops below run from 0 to count - 1 and cast the
// index to SDL's enum.
static_assert(kGamepadAxisCount == SDL_CONTROLLER_AXIS_MAX);
static_assert(static_cast<int>(GamepadAxis::Invalid) == SDL_CONTROLLER_AXIS_INVALID);
static_assert(static_cast<int>(GamepadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX);
static_assert(static_cast<int>(GamepadAxis::RightY) == SDL_CONTROLLER_AXIS_RIGHTY);
static_assert(static_cast<int>(GamepadAxis::TriggerLeft) == SDL_CONTROLLER_AXIS_TRIGGERLEFT);
static_assert(static_cast<int>(GamepadAxis::TriggerRight) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
static_assert(kGamepadButtonCount == SDL_CONTROLLER_BUTTON_MAX);
static_assert(static_cast<int>(GamepadButton::Invalid) == SDL_CONTROLLER_BUTTON_INVALID);
static_assert(static_cast<int>(GamepadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(GamepadButton::Back) == SDL_CONTROLLER_BUTTON_BACK);
static_assert(static_cast<int>(GamepadButton::RightShoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
static_assert(static_cast<int>(GamepadButton::DpadUp) == SDL_CONTROLLER_BUTTON_DPAD_UP);
static_assert(static_cast<int>(GamepadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(GamepadButton::Misc1) == SDL_CONTROLLER_BUTTON_MISC1);
static_assert(static_cast<int>(GamepadButton::Touchpad) == SDL_CONTROLLER_BUTTON_TOUCHPAD);

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is required: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// SDL's "not found" result can be returned as it is because the first assertion makes it equal to
// kKeyUnknown.
KeyCode InputNames::keyFromName(std::string_view name) {
  if (name.empty()) return kKeyUnknown;
  // SDL needs a terminated string; a name with an embedded NUL is no key.
  if (name.find('\0') != std::string_view::npos) return kKeyUnknown;
  // A string_view need not end in a NUL, so the name is copied before SDL reads it.
  std::string terminated(name);
  return SDL_GetKeyFromName(terminated.c_str());
}

std::string InputNames::keyName(KeyCode key) {
  if (key == kKeyUnknown) return {};
  // SDL may reuse the buffer behind this pointer on its next call; lowered() copies it at once.
  // "Left" becomes "left", which keyFromName() accepts again.
  return lowered(SDL_GetKeyName(key));
}

// Case matters here: "leftx" matches index 0 and gives LeftX, while "LeftX" gives Invalid.
GamepadAxis InputNames::gamepadAxisFromName(std::string_view name) {
  for (int i = 0; i < kGamepadAxisCount; ++i) {
    const char* sdlName = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(i));
    if (sdlName != nullptr && name == sdlName) return static_cast<GamepadAxis>(i);
  }
  return GamepadAxis::Invalid;
}

GamepadButton InputNames::gamepadButtonFromName(std::string_view name) {
  for (int i = 0; i < kGamepadButtonCount; ++i) {
    const char* sdlName = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(i));
    if (sdlName != nullptr && name == sdlName) return static_cast<GamepadButton>(i);
  }
  return GamepadButton::Invalid;
}

std::string InputNames::gamepadAxisName(GamepadAxis axis) {
  const char* sdlName = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
  // SDL returns null for a code it has no name for, such as Invalid, and a std::string must not be
  // built from null.
  return sdlName != nullptr ? sdlName : "";
}

std::string InputNames::gamepadButtonName(GamepadButton button) {
  const char* sdlName = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return sdlName != nullptr ? sdlName : "";
}

namespace {
// The index is the button number, so reordering these names would change what stored bindings
// mean.
constexpr std::array<const char*, 5> kMouseButtonNames = {"left", "right", "middle", "x1", "x2"};
}  // namespace

int InputNames::mouseButtonFromName(std::string_view name) {
  for (std::size_t i = 0; i < kMouseButtonNames.size(); ++i) {
    if (name == kMouseButtonNames[i]) return static_cast<int>(i);
  }
  return -1;
}

std::string InputNames::mouseButtonName(int button) {
  // Valid numbers are 0 to 4. The negative test comes first so the conversion to an unsigned index
  // only ever sees values from 0 up.
  if (button < 0 || static_cast<std::size_t>(button) >= kMouseButtonNames.size()) return "";
  return kMouseButtonNames[static_cast<std::size_t>(button)];
}

// Walks the same range as gamepadAxisFromName(), so a name offered in an error message is one the
// look-up accepts.
std::string InputNames::gamepadAxisList() {
  std::string out;
  for (int i = 0; i < kGamepadAxisCount; ++i) {
    if (!out.empty()) out += ", ";
    out += gamepadAxisName(static_cast<GamepadAxis>(i));
  }
  return out;
}

std::string InputNames::gamepadButtonList() {
  std::string out;
  for (int i = 0; i < kGamepadButtonCount; ++i) {
    if (!out.empty()) out += ", ";
    out += gamepadButtonName(static_cast<GamepadButton>(i));
  }
  return out;
}

}  // namespace fw
