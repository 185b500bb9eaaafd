#pragma once
// The mouse through a frame: five buttons (0 left, 1 right, 2 middle, 3 and
// 4 side buttons), the pointer position and this frame's movement and wheel.
// Positions are window pixels with the origin at the bottom-left, y up.
#include <array>

#include <glm/vec2.hpp>

#include "engine/input/PressState.h"

namespace fw {

class Mouse {
 public:
  static constexpr int kButtons = 5;

  void beginFrame();  // clears the button edges, the movement and the wheel
  void move(glm::vec2 positionPx, glm::vec2 deltaPx);
  // `fromTouch`: the press is SDL's mouse emulation of a finger. A button
  // outside 0..kButtons-1 is ignored.
  void button(int index, bool down, bool fromTouch);
  void scroll(glm::vec2 notches) { scroll_ += notches; }
  void releaseAll();

  static bool validButton(int index) { return index >= 0 && index < kButtons; }
  const PressState& state(int index) const { return buttons_[static_cast<std::size_t>(index)]; }

  glm::vec2 position() const { return position_; }
  glm::vec2 pressPosition() const { return pressPosition_; }  // where the left button last went down
  glm::vec2 delta() const { return delta_; }                  // this frame, pixels, y up
  glm::vec2 scrollDelta() const { return scroll_; }           // this frame, wheel notches
  bool moved() const { return moved_; }
  bool leftFromTouch() const { return leftFromTouch_; }

 private:
  std::array<PressState, kButtons> buttons_{};
  bool leftFromTouch_ = false;  // the left button press came from SDL's touch emulation
  glm::vec2 position_{0.0f};
  glm::vec2 pressPosition_{0.0f};
  glm::vec2 delta_{0.0f};
  glm::vec2 scroll_{0.0f};
  bool moved_ = false;
};

}  // namespace fw
