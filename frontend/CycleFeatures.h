#pragma once
// The stat-bar panel of one bicycle: four fill bars that ease from empty to
// their targets each time the panel shows. Each frame while animating, every
// bar moves the fraction `t` of its remaining gap, and `t` grows by 0.8 per
// second of frame time; at 1 the animation ends and `t` starts again from 0.
// `t` is shared by every panel, so a panel shown while another's animation
// was cut short settles sooner. Targets are set by the shop from the
// bicycle's physics (BicycleStats).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace fw {

class CycleFeatures : public Component {
 public:
  static constexpr float kRate = 0.8f;  // growth of t per second

  Ref<Image> weight;
  Ref<Image> susspension;
  Ref<Image> handling;
  Ref<Image> grip;
  Ref<Text> material;
  float weightValue = 0.0f;
  float susspensionValue = 0.0f;
  float handlingValue = 0.0f;
  float gripValue = 0.0f;
  std::string materialName;
  bool lerping = false;
  static inline float t = 0.0f;

  void onEnable() override;
  void update() override;
  void onDisable() override;

  static void describe(Reflect<CycleFeatures>& r);
};

}  // namespace fw
