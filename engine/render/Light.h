#pragma once
// A directional light (the sun): it shines along its object's +z. The
// renderer lights the scene with the brightest enabled one and, when its
// `shadows` is on, draws its one shadow map around the main camera.
// Scene fields: color, intensity, shadows, shadowStrength (0..1: how dark
// the shadow is), shadowBias (depth offset, in shadow-map texels),
// shadowNormalBias (offset along the surface normal, in texels).
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace fw {

class Renderer;
template <typename T>
class Reflect;

enum class LightType { Directional };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.75f;
  float shadowBias = 1.0f;
  float shadowNormalBias = 1.5f;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(Reflect<Light>& r);

 private:
  Renderer* registered_ = nullptr;
};

}  // namespace fw
