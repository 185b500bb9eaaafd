#pragma once
// A game-controller button, numbered as SDL's game-controller API numbers
// them (InputNames.cpp checks that they agree).
namespace fw {

enum class GamepadButton {
  Invalid = -1,
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Misc1,  // share / microphone / capture
  Paddle1,
  Paddle2,
  Paddle3,
  Paddle4,
  Touchpad,
};

inline constexpr int kGamepadButtonCount = 21;

}  // namespace fw
