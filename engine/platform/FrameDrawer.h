#pragma once
// What draws into the game window each frame. The platform owns the window
// and the GL context and calls its drawer at frame step 8:
//   drawFrame   after the back buffer was cleared to the sky colour, before
//               the components' onGUI: cameras, the world, the UI;
//   drawOverlay after onGUI, just before the screenshot and the swap:
//               immediate-mode labels collected during onGUI.
// The GL context is current during both calls; sizes are drawable pixels.
#include <glm/vec2.hpp>

namespace fw {

class World;

class FrameDrawer {
 public:
  virtual ~FrameDrawer() = default;
  virtual void drawFrame(World& world, glm::ivec2 drawablePx) = 0;
  virtual void drawOverlay(World& world, glm::ivec2 drawablePx) {
    (void)world;
    (void)drawablePx;
  }
};

}  // namespace fw
