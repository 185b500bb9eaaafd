/*
 * Puts the shared look settings back to their defaults; the values repeat the initialisers in the
 * header, so a changed default or a new setting has to be entered in both places.
 */
#include "engine/render/RenderSettings.h"

namespace fw {

void RenderSettings::reset() {
  fog = false;
  fogMode = FogMode::Linear;
  fogColor = Color(0.75f, 0.84f, 0.92f, 1.0f);
  fogDensity = 0.01f;
  fogStartDistance = 40.0f;
  fogEndDistance = 300.0f;
  ambientSkyColor = Color(0.52f, 0.60f, 0.72f, 1.0f);
  ambientEquatorColor = Color(0.46f, 0.48f, 0.50f, 1.0f);
  ambientGroundColor = Color(0.30f, 0.28f, 0.25f, 1.0f);
  ambientIntensity = 1.0f;
  skyZenithColor = Color(0.30f, 0.53f, 0.85f, 1.0f);
  skyHorizonColor = Color(0.76f, 0.86f, 0.95f, 1.0f);
  skyGroundColor = Color(0.42f, 0.44f, 0.42f, 1.0f);
  skyExponent = 0.6f;
  sunSize = 2.5f;
  sunDisc = true;
}

}  // namespace fw
