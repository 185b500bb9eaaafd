#pragma once
// The scene's look, read by the renderer every frame: fog, ambient light and
// the procedural sky. Game code may change these at any time (main thread).
// A RenderEnvironment component sets them from a scene file; a new Renderer
// starts from reset().
//
// Fog: Linear fades from fogStartDistance to fogEndDistance (metres from the
// camera); Exponential keeps exp(−density·d) of the surface colour;
// ExponentialSquared exp(−(density·d)²).
// Ambient: a hemisphere — surfaces facing up get ambientSkyColor, facing
// sideways ambientEquatorColor, facing down ambientGroundColor, all times
// ambientIntensity.
// Sky: ground colour below the horizon, horizon colour at it, zenith colour
// straight up (skyExponent shapes the blend: below 1 the horizon band is
// narrow); the sun disc and its glow sit opposite the main directional
// light's direction, sunSize degrees across.
#include "engine/math/Color.h"

namespace fw {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
 public:
  static inline bool fog = false;
  static inline FogMode fogMode = FogMode::Linear;
  static inline Color fogColor{0.75f, 0.84f, 0.92f, 1.0f};
  static inline float fogDensity = 0.01f;
  static inline float fogStartDistance = 40.0f;
  static inline float fogEndDistance = 300.0f;

  static inline Color ambientSkyColor{0.52f, 0.60f, 0.72f, 1.0f};
  static inline Color ambientEquatorColor{0.46f, 0.48f, 0.50f, 1.0f};
  static inline Color ambientGroundColor{0.30f, 0.28f, 0.25f, 1.0f};
  static inline float ambientIntensity = 1.0f;

  static inline Color skyZenithColor{0.30f, 0.53f, 0.85f, 1.0f};
  static inline Color skyHorizonColor{0.76f, 0.86f, 0.95f, 1.0f};
  static inline Color skyGroundColor{0.42f, 0.44f, 0.42f, 1.0f};
  static inline float skyExponent = 0.6f;
  static inline float sunSize = 2.5f;  // degrees across the disc
  static inline bool sunDisc = true;

  // The defaults above.
  static void reset();
};

}  // namespace fw
