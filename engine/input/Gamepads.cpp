/*
 * Keeps one record per controller id and turns button and axis events into state that can be read
 * per frame. beginFrame() has to run before the frame's events, because it drops the old presses
 * and saves the axis positions that axesPushed() compares against. Real and injected pads share
 * the same map, and a null device marks a record with no handle to close. Hot-plug calls open and
 * close the SDL handles, which the map owns.
 */
#include "engine/input/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"

namespace fw {

// The map is keyed by int while SDL hands out SDL_JoystickID, so equal sizes let ids pass between
// the two uncut.
static_assert(sizeof(SDL_JoystickID) == sizeof(int));

namespace {

SDL_GameController* controllerOf(const Gamepads::Pad& pad) { return static_cast<SDL_GameController*>(pad.device); }

}  // namespace

Gamepads::~Gamepads() {
  for (auto& [id, pad] : pads_) {
    if (pad.device != nullptr) SDL_GameControllerClose(controllerOf(pad));
  }
  pads_.clear();
  // Comes after the handles are closed, and only when start() succeeded, so it balances that one
  // init call.
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::start() {
  if (started_) return true;
  auto begun = std::chrono::steady_clock::now();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::warn("INPUT", str("game controllers unavailable: ", SDL_GetError()));
    return false;
  }
  // Set before the scan, since added() ignores devices while this is false and would open none of
  // them.
  started_ = true;
  int devices = SDL_NumJoysticks();
  for (int i = 0; i < devices; ++i) added(i);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
  Log::info("INPUT", str("game controllers started in ", ms.count(), " ms, ", connectedCount(), " connected"));
  return true;
}

int Gamepads::connectedCount() const {
  int count = 0;
  for (const auto& [id, pad] : pads_) count += pad.device != nullptr ? 1 : 0;
  return count;
}

std::vector<std::string> Gamepads::connectedNames() const {
  std::vector<std::string> names;
  for (const auto& [id, pad] : pads_) {
    if (pad.device == nullptr) continue;
    const char* name = SDL_GameControllerName(static_cast<SDL_GameController*>(pad.device));
    names.emplace_back(name != nullptr ? name : "a game controller");
  }
  return names;
}

std::vector<GamepadButton> Gamepads::buttonsWentDown() const {
  std::vector<GamepadButton> buttons;
  for (const auto& [id, pad] : pads_) {
    for (int b = 0; b < kGamepadButtonCount; ++b) {
      if (pad.pressedNow[static_cast<std::size_t>(b)]) buttons.push_back(static_cast<GamepadButton>(b));
    }
  }
  return buttons;
}

std::vector<Gamepads::AxisPush> Gamepads::axesPushed(float threshold) const {
  std::vector<AxisPush> pushed;
  for (const auto& [id, pad] : pads_) {
    for (int a = 0; a < kGamepadAxisCount; ++a) {
      const float now = pad.axes[static_cast<std::size_t>(a)];
      const float before = pad.axesBefore[static_cast<std::size_t>(a)];
      // Only the crossing counts: with threshold 0.5, going from 0.3 to 0.6 reports side 1, and
      // resting at 0.6 next frame reports nothing.
      if (now >= threshold && before < threshold) pushed.push_back({static_cast<GamepadAxis>(a), 1});
      if (now <= -threshold && before > -threshold) pushed.push_back({static_cast<GamepadAxis>(a), -1});
    }
  }
  return pushed;
}

void Gamepads::beginFrame() {
  for (auto& [id, pad] : pads_) {
    pad.pressedNow.fill(false);
    pad.axesBefore = pad.axes;
  }
}

void Gamepads::onAxis(int pad, GamepadAxis axis, float value) {
  int index = static_cast<int>(axis);
  if (index < 0 || index >= kGamepadAxisCount) return;
  // Done before the clamp, which would let NaN through; infinities also become 0 rather than full
  // travel.
  if (!std::isfinite(value)) value = 0.0f;
  pads_[pad].axes[static_cast<std::size_t>(index)] = std::clamp(value, -1.0f, 1.0f);
}

void Gamepads::onButton(int pad, GamepadButton button, bool down) {
  int index = static_cast<int>(button);
  if (index < 0 || index >= kGamepadButtonCount) return;
  Pad& state = pads_[pad];
  auto i = static_cast<std::size_t>(index);
  // A repeated down while held is no new press. A press and release within one frame leaves
  // pressedNow true and held false.
  if (down && !state.held[i]) state.pressedNow[i] = true;
  state.held[i] = down;
}

void Gamepads::added(int deviceIndex) {
  if (!started_) return;
  if (!SDL_IsGameController(deviceIndex)) return;
  // The device index only serves to open the pad; later events name it by this instance id.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  auto it = pads_.find(id);
  if (it != pads_.end() && it->second.device != nullptr) return;  // start-up scan and the added event both report it
  SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
  if (handle == nullptr) {
    Log::warn("INPUT", str("cannot open game controller ", deviceIndex, ": ", SDL_GetError()));
    return;
  }
  pads_[id].device = handle;
  const char* name = SDL_GameControllerName(handle);
  Log::info("INPUT", str("game controller connected: ", name != nullptr ? name : "unnamed"));
}

void Gamepads::removed(int pad) {
  auto it = pads_.find(pad);
  if (it == pads_.end()) return;
  if (it->second.device != nullptr) {
    Log::info("INPUT", "game controller disconnected");
    SDL_GameControllerClose(controllerOf(it->second));
  }
  pads_.erase(it);
}

}  // namespace fw
