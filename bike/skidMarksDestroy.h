#pragma once
// One skid mark's fade: a component on the mark template, so on every laid
// mark. A laid mark (`laid`, set by skidMarks on the copy before it is
// activated) takes its own material instance at start, loses `alphaFade` of
// its colour's alpha every frame and is destroyed `destoryThisTime` seconds
// (game time) after it appeared, whatever its alpha is by then; at 60 frames
// per second it has lost 0.18 by then. The template itself is never laid:
// it neither fades nor destroys itself. The material instance belongs to
// the mark and goes with it.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class Material;

class skidMarksDestroy : public Component {
 public:
  // Seconds a laid mark lives.
  std::int32_t destoryThisTime = 3;
  // Opacity lost per frame.
  float alphaFade = 0.001f;
  // The mark's own material instance, taken at start.
  std::shared_ptr<Material> skidMat;
  // True on a copy laid by skidMarks; false on the template.
  bool laid = false;

  void start() override;
  void update() override;
  void onDestroy() override;

  static void describe(Reflect<skidMarksDestroy>& r);
};

}  // namespace fw
