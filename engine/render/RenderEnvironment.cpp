/*
 * Pushes one component's fields through range checks into the static render settings, and puts
 * defaults back when that component is destroyed. The settings are shared globals, so the last
 * apply() wins, and a file-level handle remembers which instance that was. onDestroy() compares
 * itself with that handle before it resets anything. Field edits made after enabling reach the
 * settings only through another apply().
 */
#include "engine/render/RenderEnvironment.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderFields.h"

namespace fw {

namespace {
// The environment whose values are in RenderSettings now.
HandleId gApplied{};

// NaN, infinities and negatives give the fallback; zero passes, so callers that need more than
// zero must clamp as well.
float nonNegative(float v, float fallback) { return std::isfinite(v) && v >= 0.0f ? v : fallback; }
}  // namespace

void RenderEnvironment::apply() {
  RenderSettings::fog = fog;
  RenderSettings::fogMode = fogMode;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogDensity = nonNegative(fogDensity, 0.01f);
  RenderSettings::fogStartDistance = nonNegative(fogStart, 40.0f);
  // Keeps the end beyond the start: fogStart 50 with fogEnd 20 gives 50.01.
  RenderSettings::fogEndDistance = std::max(nonNegative(fogEnd, 300.0f), RenderSettings::fogStartDistance + 0.01f);
  RenderSettings::ambientSkyColor = ambientSkyColor;
  RenderSettings::ambientEquatorColor = ambientEquatorColor;
  RenderSettings::ambientGroundColor = ambientGroundColor;
  RenderSettings::ambientIntensity = nonNegative(ambientIntensity, 1.0f);
  RenderSettings::skyZenithColor = skyZenithColor;
  RenderSettings::skyHorizonColor = skyHorizonColor;
  RenderSettings::skyGroundColor = skyGroundColor;
  // The fallback is chosen before the clamp: -1 becomes 0.6, while 0 becomes 0.05 and 20 becomes
  // 8.
  RenderSettings::skyExponent = std::clamp(nonNegative(skyExponent, 0.6f), 0.05f, 8.0f);
  RenderSettings::sunSize = std::clamp(nonNegative(sunSize, 2.5f), 0.0f, 45.0f);
  RenderSettings::sunDisc = sunDisc;
  // Unlike the fields above, a bad value has no fallback here: the distance already in force
  // stays, possibly one set by another environment.
  if (std::isfinite(shadowDistance) && shadowDistance > 0.0f) {
    QualitySettings::shadowDistance = shadowDistance;
  } else {
    Log::warn("RENDER", str(describePath(), ": shadowDistance ", shadowDistance, " is not positive; kept ",
                            QualitySettings::shadowDistance));
  }
  gApplied = handle();
}

void RenderEnvironment::onEnable() { apply(); }

void RenderEnvironment::onDestroy() {
  // If a second environment was applied before this one is destroyed, the handle is the second's
  // and its settings survive.
  if (gApplied == handle()) {
    RenderSettings::reset();
    QualitySettings::shadowDistance = 60.0f;
    gApplied = HandleId{};
  }
}

void RenderEnvironment::describe(Reflect<RenderEnvironment>& r) {
  r.field("fog", &RenderEnvironment::fog);
  r.field("fogMode", &RenderEnvironment::fogMode);
  r.field("fogColor", &RenderEnvironment::fogColor);
  r.field("fogDensity", &RenderEnvironment::fogDensity);
  r.field("fogStart", &RenderEnvironment::fogStart);
  r.field("fogEnd", &RenderEnvironment::fogEnd);
  r.field("ambientSkyColor", &RenderEnvironment::ambientSkyColor);
  r.field("ambientEquatorColor", &RenderEnvironment::ambientEquatorColor);
  r.field("ambientGroundColor", &RenderEnvironment::ambientGroundColor);
  r.field("ambientIntensity", &RenderEnvironment::ambientIntensity);
  r.field("skyZenithColor", &RenderEnvironment::skyZenithColor);
  r.field("skyHorizonColor", &RenderEnvironment::skyHorizonColor);
  r.field("skyGroundColor", &RenderEnvironment::skyGroundColor);
  r.field("skyExponent", &RenderEnvironment::skyExponent);
  r.field("sunSize", &RenderEnvironment::sunSize);
  r.field("sunDisc", &RenderEnvironment::sunDisc);
  r.field("shadowDistance", &RenderEnvironment::shadowDistance);
  r.method("apply", &RenderEnvironment::apply);
}

}  // namespace fw
