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
// shadowFilterTaps: filtered shadow-map lookups per shadowed pixel, 9 (a
// 3×3 pattern, softest) or 4 (2×2, a little harder edged).
// antiAliasing: multisampling of what cameras draw on the screen.
// reflectionTextureSize: the largest square texture, in pixels, a planar
// mirror draws its reflection into (each visible mirror draws the scene once
// more per camera, so on a software rasteriser it stays small).
// reflectionInterval: frames between two reflection renders of a mirror for
// one camera (1: every frame); in between the mirror shows the last one.
// reflectionsPerFrame: mirrors that may redraw their reflection in one frame;
// the others show their last one and take their turn in the next frames (a
// mirror that has drawn nothing yet always draws).
// instancing: copies of one mesh with one look (colours and gloss may
// differ) go to the GPU as one instanced draw in every pass, shadows
// included; off, each is a draw of its own. The picture is the same either
// way; a software rasteriser pays per draw on one thread, so it stays on.
// maxTextureSize: the largest texture the GPU takes (set by the GL backend
// when it starts; RenderTexture::kMaxSize headless).
//
// Two sets of defaults: a GPU's, and a software rasteriser's (Mesa's
// llvmpipe draws every pixel on the CPU). The renderer sets
// softwareRasterizer from its GL backend when it starts, then resets. The
// software set draws without multisampling, with a 1024-texel shadow map,
// four shadow lookups and no anisotropic filtering: what keeps a ride at
// 60 frames per second there, with the same light, shadows and fog.
#include <algorithm>

namespace fw {

class QualitySettings {
 public:
  static inline bool softwareRasterizer = false;

  static inline int pixelLightCount = 4;
  static inline bool shadows = true;
  static inline float shadowDistance = 60.0f;
  static inline int shadowResolution = 2048;
  static inline int shadowFilterTaps = 9;
  static inline int anisotropicFiltering = 8;  // 1 turns it off
  // Samples per pixel on the screen (0 or 1: none; capped by the GPU).
  static inline int antiAliasing = 4;
  static inline int reflectionTextureSize = 1024;
  static inline int reflectionInterval = 1;
  static inline int reflectionsPerFrame = 16;
  static inline int maxTextureSize = 8192;
  static inline bool instancing = true;

  // The defaults for the current softwareRasterizer.
  static void reset() {
    pixelLightCount = 4;
    shadows = true;
    shadowDistance = 60.0f;
    shadowResolution = softwareRasterizer ? 1024 : 2048;
    shadowFilterTaps = softwareRasterizer ? 4 : 9;
    anisotropicFiltering = softwareRasterizer ? 1 : 8;
    antiAliasing = softwareRasterizer ? 0 : 4;
    reflectionTextureSize = softwareRasterizer ? 256 : 1024;
    reflectionInterval = softwareRasterizer ? 2 : 1;
    reflectionsPerFrame = softwareRasterizer ? 1 : 16;
    instancing = true;
  }
};

}  // namespace fw
