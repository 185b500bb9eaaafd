/*
 * Fades a laid mark a little each frame and has the world destroy it after a set time, while a
 * copy without the laid flag does nothing.
 */
#include "bike/skidMarksDestroy.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

void skidMarksDestroy::start() {
  if (!laid) return;
  if (auto* renderer = getComponent<MeshRenderer>()) skidMat = renderer->material();
  if (!skidMat) Log::warn("CONFIG", str(describePath(), ": a skid mark without a material; it cannot fade"));
  // Scheduled even without a material, so a mark that cannot fade still goes. A negative lifetime
  // counts as 0.
  world()->destroy(gameObject(), static_cast<float>(std::max<std::int32_t>(destoryThisTime, 0)));
}

void skidMarksDestroy::update() {
  if (!laid || !skidMat) return;
  skidMat->color.a = std::max(skidMat->color.a - alphaFade, 0.0f);
}

void skidMarksDestroy::onDestroy() { skidMat.reset(); }

void skidMarksDestroy::describe(Reflect<skidMarksDestroy>& r) {
  r.field("destoryThisTime", &skidMarksDestroy::destoryThisTime);
  r.field("alphaFade", &skidMarksDestroy::alphaFade);
}

}  // namespace fw
