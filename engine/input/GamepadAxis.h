#pragma once
// A game-controller axis, numbered as SDL's game-controller API numbers them
// (InputNames.cpp checks that they agree). Sticks read -1..1, triggers 0..1.
namespace fw {

enum class GamepadAxis {
  Invalid = -1,
  LeftX,
  LeftY,
  RightX,
  RightY,
  TriggerLeft,
  TriggerRight,
};

inline constexpr int kGamepadAxisCount = 6;

}  // namespace fw
