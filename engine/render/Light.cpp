/*
 * Ties a light to its world's Renderer: enabling adds it once, disabling or destroying removes it,
 * and registered_ remembers which renderer holds it.
 */
#include "engine/render/Light.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/RenderFields.h"
#include "engine/render/Renderer.h"

namespace fw {

void Light::onEnable() {
  if (registered_ != nullptr) return;
  if (Renderer* r = Renderer::of(world())) {
    r->addLight(this);
    registered_ = r;
  }
}

void Light::onDisable() {
  // Uses the remembered renderer, not a new lookup; clearing it makes a second call do nothing.
  if (registered_ != nullptr) registered_->removeLight(this);
  registered_ = nullptr;
}

void Light::onDestroy() { onDisable(); }

void Light::describe(Reflect<Light>& r) {
  r.field("type", &Light::type);
  r.field("color", &Light::color);
  r.field("intensity", &Light::intensity);
  r.field("shadows", &Light::shadows);
  r.field("shadowStrength", &Light::shadowStrength);
  r.field("shadowBias", &Light::shadowBias);
  r.field("shadowNormalBias", &Light::shadowNormalBias);
}

}  // namespace fw
