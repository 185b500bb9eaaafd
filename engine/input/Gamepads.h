#pragma once
// The game controllers: each pad's axes and buttons through a frame, by the
// pad's id (SDL's joystick instance id; tests inject through a pad of their
// own), and the opening and closing of the real devices.
//
// SDL's controller subsystem can take from 0.4 s to seconds to start, so it
// is started by start(), which the platform calls after the first presented
// frame; pads connected then are opened, later ones arrive through added().
// Only Gamepads.cpp talks to SDL; until start() nothing of SDL's input is
// touched.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/input/GamepadAxis.h"
#include "engine/input/GamepadButton.h"

namespace fw {

class Gamepads {
 public:
  struct Pad {
    void* device = nullptr;  // the open SDL_GameController; null for an injected pad
    std::array<float, kGamepadAxisCount> axes{};
    std::array<float, kGamepadAxisCount> axesBefore{};  // at the end of the last frame
    std::array<bool, kGamepadButtonCount> held{};
    std::array<bool, kGamepadButtonCount> pressedNow{};  // went down this frame
  };

  Gamepads() = default;
  ~Gamepads();  // closes the open pads and stops the subsystem it started
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts SDL's game controller subsystem and opens the connected pads;
  // false (with a warning) when it cannot start. Later calls do nothing.
  bool start();
  bool started() const { return started_; }
  int connectedCount() const;  // open devices, injected pads not counted
  // The open devices' names as SDL's controller database gives them.
  std::vector<std::string> connectedNames() const;
  // The buttons that went down this frame on any pad.
  std::vector<GamepadButton> buttonsWentDown() const;
  // A pad axis pushed this frame past `threshold` (0..1 of its travel) to
  // one side: side +1 right/down/pressed trigger, -1 left/up.
  struct AxisPush {
    GamepadAxis axis = GamepadAxis::Invalid;
    int side = 0;
  };
  std::vector<AxisPush> axesPushed(float threshold) const;

  void beginFrame();  // clears the buttons' "went down" flags, keeps the axes as they were
  void onAxis(int pad, GamepadAxis axis, float value);  // -1..1 (clamped; NaN reads 0)
  void onButton(int pad, GamepadButton button, bool down);
  void added(int deviceIndex);  // opens the device (after start only)
  // Forgets the pad; the buttons it held read "up" at the next composition.
  void removed(int pad);

  const std::map<int, Pad>& pads() const { return pads_; }

 private:
  std::map<int, Pad> pads_;
  bool started_ = false;
};

}  // namespace fw
