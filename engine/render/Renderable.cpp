/*
 * Signs a component on and off with its World's Renderer.
 */
#include "engine/render/Renderable.h"

#include "engine/render/Renderer.h"

namespace fw {

bool Renderable::isVisible() const {
  // The test for 0 keeps a component that was never drawn from matching a stamp still at 0.
  return registered_ != nullptr && drawnInFrame_ != 0 && drawnInFrame_ == registered_->drawStamp_;
}

void Renderable::onEnable() {
  if (registered_ != nullptr) return;
  // Without a renderer registered_ stays null, until a later onEnable() finds one.
  if (Renderer* r = Renderer::of(world())) {
    r->addRenderable(this);
    registered_ = r;
  }
}

void Renderable::onDisable() {
  if (registered_ != nullptr) registered_->removeRenderable(this);
  registered_ = nullptr;
}

void Renderable::onDestroy() { onDisable(); }

}  // namespace fw
