#pragma once
// One finger on the screen, as the game reads it through Input::getTouch.
#include <glm/vec2.hpp>

namespace fw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;                        // small, reused id: the lowest one not held by another finger
  glm::vec2 position{0.0f};                 // pixels, origin bottom-left (like Input::mousePosition)
  glm::vec2 deltaPosition{0.0f};            // pixels moved during this frame
  glm::vec2 pressPosition{0.0f};            // where the finger went down
  TouchPhase phase = TouchPhase::Canceled;  // Ended wins over Began for a tap within one frame
};

}  // namespace fw
