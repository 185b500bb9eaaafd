#pragma once
// What a UI handler receives for a pointer press, drag or release.
#include <string>

#include <glm/vec2.hpp>

namespace fw {

struct PointerEvent {
  static constexpr int kMouse = -1;

  int pointerId = kMouse;         // -1 the mouse, otherwise the touch's fingerId
  glm::vec2 position{0.0f};       // pixels, origin bottom-left
  glm::vec2 delta{0.0f};          // pixels since the last event sent for this pointer (0 on press)
  glm::vec2 pressPosition{0.0f};  // where the pointer went down
  std::string targetName;         // the target that was hit and holds the pointer
};

}  // namespace fw
