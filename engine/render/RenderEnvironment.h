#pragma once
// A scene's fog, ambient light, sky and shadow distance: when enabled it
// copies its fields into RenderSettings (and QualitySettings::shadowDistance);
// when the scene that holds it ends, the settings go back to their defaults
// (unless another environment has been applied since). Every scene that
// wants its own look carries one.
//
// Scene fields: fog, fogMode ("linear" | "exponential" | "exponentialSquared"),
// fogColor, fogDensity, fogStart, fogEnd, ambientSkyColor,
// ambientEquatorColor, ambientGroundColor, ambientIntensity, skyZenithColor,
// skyHorizonColor, skyGroundColor, skyExponent, sunSize, sunDisc,
// shadowDistance.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/RenderSettings.h"

namespace fw {

template <typename T>
class Reflect;

class RenderEnvironment : public Component {
 public:
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.75f, 0.84f, 0.92f, 1.0f};
  float fogDensity = 0.01f;
  float fogStart = 40.0f;
  float fogEnd = 300.0f;
  Color ambientSkyColor{0.52f, 0.60f, 0.72f, 1.0f};
  Color ambientEquatorColor{0.46f, 0.48f, 0.50f, 1.0f};
  Color ambientGroundColor{0.30f, 0.28f, 0.25f, 1.0f};
  float ambientIntensity = 1.0f;
  Color skyZenithColor{0.30f, 0.53f, 0.85f, 1.0f};
  Color skyHorizonColor{0.76f, 0.86f, 0.95f, 1.0f};
  Color skyGroundColor{0.42f, 0.44f, 0.42f, 1.0f};
  float skyExponent = 0.6f;
  float sunSize = 2.5f;
  bool sunDisc = true;
  float shadowDistance = 60.0f;

  // Copies the fields into the settings now (also done on enable).
  void apply();

  void onEnable() override;
  void onDestroy() override;

  static void describe(Reflect<RenderEnvironment>& r);
};

}  // namespace fw
