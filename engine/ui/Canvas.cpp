/*
 * Derives the UI scale and the canvas rect from the window size, and registers the component with
 * its world's UI system while enabled. canvasRect reads the window size once and passes it on to
 * effectiveScale, so scale and rect describe the same window. Leaving the system goes through ui_,
 * both on disable and on destruction.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace fw {

Canvas::~Canvas() {
  if (ui_ != nullptr) ui_->removeCanvas(this);
}

glm::vec2 Canvas::screenSize() {
  if (Input* input = Input::current()) {
    glm::ivec2 s = input->screenSize();
    if (s.x > 0 && s.y > 0) return glm::vec2(s);
  }
  return kReferenceResolution;
}

float Canvas::effectiveScale() const { return effectiveScale(screenSize()); }

float Canvas::effectiveScale(glm::vec2 screenPx) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) {
    return std::isfinite(scaleFactor) && scaleFactor > 0.0f ? scaleFactor : 1.0f;
  }
  glm::vec2 ref = referenceResolution;
  // Written as a negated comparison so that NaN is caught too; one bad axis replaces both.
  if (!(ref.x > 0.0f) || !(ref.y > 0.0f)) ref = kReferenceResolution;
  float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.5f;
  // The floor of 1 pixel keeps the logarithm finite.
  float logW = std::log2(std::max(screenPx.x, 1.0f) / ref.x);
  float logH = std::log2(std::max(screenPx.y, 1.0f) / ref.y);
  // A 1920×540 window at match 0.5 gives logs 0 and -1, so 2^-0.5, about 0.71.
  return std::exp2(logW + (logH - logW) * match);
}

Rect Canvas::canvasRect() const {
  glm::vec2 screen = screenSize();
  float s = effectiveScale(screen);
  return Rect(0.0f, 0.0f, screen.x / s, screen.y / s);
}

bool Canvas::isRootCanvas() const {
  for (GameObject* o = gameObject() ? gameObject()->parentObject() : nullptr; o; o = o->parentObject()) {
    for (Canvas* c : o->getComponents<Canvas>()) {
      // Disabled ancestors do not count, so this can be a root below one.
      if (c->enabled()) return false;
    }
  }
  return true;
}

int Canvas::clampedSortingOrder() const { return std::clamp(sortingOrder, kMinSortingOrder, kMaxSortingOrder); }

void Canvas::onEnable() {
  if (UiSystem* ui = UiSystem::of(world())) ui->addCanvas(this);
}

void Canvas::onDisable() {
  if (ui_ != nullptr) ui_->removeCanvas(this);
}

void Canvas::describe(Reflect<Canvas>& r) {
  r.field("sortingOrder", &Canvas::sortingOrder);
  r.field("scaleMode", &Canvas::scaleMode);
  r.field("referenceResolution", &Canvas::referenceResolution);
  r.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  r.field("scaleFactor", &Canvas::scaleFactor);
}

}  // namespace fw
