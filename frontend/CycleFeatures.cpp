/*
 * Animates four fill bars from empty towards their target values. onEnable() empties them and sets
 * lerping, update() then eases them each frame until t reaches 1, and onDisable() stops the
 * easing. Since t is static, panels animating at once would all advance it.
 */
#include "frontend/CycleFeatures.h"

#include "engine/core/Time.h"

namespace fw {

namespace {

void ease(const Ref<Image>& bar, float target) {
  if (Image* image = bar.get()) {
    const float fill = image->fillAmount();
    // With fill 0.5, target 0.9 and t 0.25 the bar moves to 0.6.
    image->setFillAmount(fill + (target - fill) * CycleFeatures::t);
  }
}

void empty(const Ref<Image>& bar) {
  if (Image* image = bar.get()) image->setFillAmount(0.0f);
}

}  // namespace

void CycleFeatures::onEnable() {
  if (Text* text = material.get()) text->text = materialName;
  empty(weight);
  empty(susspension);
  empty(handling);
  empty(grip);
  lerping = true;
}

void CycleFeatures::update() {
  if (!lerping) return;
  ease(weight, weightValue);
  ease(susspension, susspensionValue);
  ease(handling, handlingValue);
  ease(grip, gripValue);
  // At 0.8 per second, t needs 1.25 seconds from 0 to 1.
  t += Time::deltaTime() * kRate;
  if (t >= 1.0f) {
    // The last step lands every bar on its target.
    t = 1.0f;
    ease(weight, weightValue);
    ease(susspension, susspensionValue);
    ease(handling, handlingValue);
    ease(grip, gripValue);
    lerping = false;
    t = 0.0f;
  }
}

// t is left where it stands; only a finished animation sets it back to 0.
void CycleFeatures::onDisable() { lerping = false; }

void CycleFeatures::describe(Reflect<CycleFeatures>& r) {
  r.field("weight", &CycleFeatures::weight);
  r.field("susspension", &CycleFeatures::susspension);
  r.field("handling", &CycleFeatures::handling);
  r.field("grip", &CycleFeatures::grip);
  r.field("material", &CycleFeatures::material);
  r.field("weightValue", &CycleFeatures::weightValue);
  r.field("susspensionValue", &CycleFeatures::susspensionValue);
  r.field("handlingValue", &CycleFeatures::handlingValue);
  r.field("gripValue", &CycleFeatures::gripValue);
  r.field("materialName", &CycleFeatures::materialName);
}

}  // namespace fw
