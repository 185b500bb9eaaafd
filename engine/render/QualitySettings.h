#pragma once
// Cost settings of the renderer (main thread).
//
// pixelLightCount: 0 draws without shadows (what a mirror asks for while it
// renders its reflection); any other value draws the directional light's
// shadows when the light casts them.
// shadowDistance: metres in front of the main camera that the one shadow
// map covers; shadows fade out towards its edge.
// shadowResolution: the shadow map's width and height in texels (256..4096,
// read when the map is made).
// antiAliasing: multisampling of what cameras draw on the screen.
#include <algorithm>

namespace fw {

class QualitySettings {
 public:
  static inline int pixelLightCount = 4;
  static inline bool shadows = true;
  static inline float shadowDistance = 60.0f;
  static inline int shadowResolution = 2048;
  static inline int anisotropicFiltering = 8;  // 1 turns it off
  // Samples per pixel on the screen (0 or 1: none; capped by the GPU).
  static inline int antiAliasing = 4;

  static void reset() {
    pixelLightCount = 4;
    shadows = true;
    shadowDistance = 60.0f;
    shadowResolution = 2048;
    anisotropicFiltering = 8;
    antiAliasing = 4;
  }
};

}  // namespace fw
