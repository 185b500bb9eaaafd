#pragma once
// Put on a camera's object: while enabled, that camera's sky is drawn from
// `material` (a "Skybox" material: _ZenithColor, _HorizonColor,
// _GroundColor, _SunSize) instead of the scene's RenderSettings sky.
// Scene field: material ({"shader": "Skybox", "properties": {...}}).
#include <memory>

#include "engine/core/Component.h"

namespace fw {

class Material;
template <typename T>
class Reflect;

class Skybox : public Component {
 public:
  std::shared_ptr<Material> material;

  static void describe(Reflect<Skybox>& r);
};

}  // namespace fw
