#pragma once
// One motion of a blend tree: a clip of the controller, where it sits in the
// tree's parameter space, and its own playback rate.
#include <glm/glm.hpp>

namespace fw {

struct BlendTreeChild {
  int clip = -1;             // index into the controller's clip slots
  float threshold = 0.0f;    // Simple1D
  glm::vec2 position{0.0f};  // 2D trees
  float timeScale = 1.0f;    // multiplies the child's contribution to the tree's length
};

}  // namespace fw
