/*
 * Collects a frame's mouse events: movement and wheel add up until beginFrame zeroes them, while
 * the position and held buttons carry over.
 */
#include "engine/input/Mouse.h"

namespace fw {

void Mouse::beginFrame() {
  for (PressState& state : buttons_) state.clearEdges();
  delta_ = glm::vec2(0.0f);
  scroll_ = glm::vec2(0.0f);
  moved_ = false;
}

void Mouse::move(glm::vec2 positionPx, glm::vec2 deltaPx) {
  position_ = positionPx;
  delta_ += deltaPx;
  if (deltaPx != glm::vec2(0.0f)) moved_ = true;
}

void Mouse::button(int index, bool down, bool fromTouch) {
  if (!validButton(index)) return;
  PressState& state = buttons_[static_cast<std::size_t>(index)];
  bool wasHeld = state.held;
  state.set(down);
  // Only a fresh left press records its origin; a repeated down while held keeps the first
  // position.
  if (down && !wasHeld && index == 0) {
    leftFromTouch_ = fromTouch;
    pressPosition_ = position_;
  }
}

void Mouse::releaseAll() {
  for (int i = 0; i < kButtons; ++i) {
    if (buttons_[static_cast<std::size_t>(i)].held) button(i, false, leftFromTouch_);
  }
}

}  // namespace fw
