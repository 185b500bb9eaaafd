#pragma once
// One frame of a recorded ride: everything from outside the simulation that
// the frame consumed, so that running the frame again gives the same ride.
//   - dt: the real seconds the frame was given (World::frame's argument);
//   - timeScale: the time scale the frame's game time was taken at (pauses,
//     the opening card and the endings set it through the ride's UI);
//   - axes / buttons: what the cross-platform input layer answered for every
//     name of input.json, in the order of the replay's name lists (keys,
//     pads and on-screen buttons all arrive there);
//   - touch / assist: the input hub's records of the touch sticks and of a
//     scripted rider (the autopilot), which write the hub directly.
#include <cstdint>
#include <vector>

#include "bike/controlHub.h"

namespace fw {

struct ReplayFrame {
  // Bits of one button's state.
  static constexpr std::uint8_t kHeld = 1;
  static constexpr std::uint8_t kDown = 2;
  static constexpr std::uint8_t kUp = 4;

  double dt = 0.0;  // real seconds
  float timeScale = 1.0f;
  std::vector<float> axes;            // -1..1 (mouse axes: pixels × sensitivity)
  std::vector<std::uint8_t> buttons;  // kHeld | kDown | kUp
  ControlInputs touch;
  ControlInputs assist;
};

}  // namespace fw
