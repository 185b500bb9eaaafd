/*
 * Turns pointer events into clicks and keeps a graphic tinted to match the button's state.
 * Pressing records the pointer id, dragging tracks whether that pointer is still over the button,
 * and releasing decides on the click. Hover is polled every update, which also advances the colour
 * fade.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/UiSystem.h"

namespace fw {

Graphic* Button::tinted() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject() ? gameObject()->getComponent<Graphic>() : nullptr;
}

// Without a UiSystem there is no front-most graphic to ask for, so the button's own screen
// rectangle decides and overlays do not block.
bool Button::pointerOver(glm::vec2 screenPx) const {
  // Over the button when the front-most graphic there belongs to it (its own
  // or a child's); an overlay in front of it blocks.
  UiSystem* ui = UiSystem::of(world());
  if (ui != nullptr) {
    Graphic* top = ui->raycast(screenPx);
    if (top == nullptr) return false;
    Transform* t = top->transform();
    return t == transform() || t->isChildOf(transform());
  }
  RectTransform::Placement p;
  return RectTransform::placementOf(gameObject(), p) && p.screenRect().contains(screenPx);
}

// The order is the priority: disabled beats pressed, then hover, then focus. A held pointer
// dragged off the button no longer counts as pressed here, though isPressed() stays true.
Color Button::targetTint() const {
  if (!interactable) return disabledColor;
  if (!heldOver_.empty()) return pressedColor;
  if (hovered_) return highlightedColor;
  if (focused_) return selectedColor;
  return normalColor;
}

void Button::applyTint(bool instant) {
  Color target = targetTint();
  float dt = Time::unscaledDeltaTime();
  if (instant || fadeDuration <= 0.0f) {
    currentTint_ = target;
  } else {
    // Each frame covers a share of the remaining gap: 0.02 s at a fade of 0.1 s moves a fifth of
    // the way. The clamp stops a long frame from overshooting.
    currentTint_ = Color::lerp(currentTint_, target, std::clamp(dt / fadeDuration, 0.0f, 1.0f));
  }
  if (Graphic* g = tinted()) g->tint = currentTint_;
}

void Button::press() {
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.invoke(this);
}

void Button::onEnable() {
  held_.clear();
  heldOver_.clear();
  hovered_ = false;
  applyTint(true);
}

// Forgetting held pointers means a release after re-enabling cannot click. Focus is left as it
// was.
void Button::onDisable() {
  held_.clear();
  heldOver_.clear();
  hovered_ = false;
  currentTint_ = normalColor;
  if (Graphic* g = tinted()) g->tint = Color::white();
}

void Button::update() {
  UiSystem* ui = UiSystem::of(world());
  hovered_ = ui != nullptr && ui->mouseHovering() && pointerOver(ui->mousePosition());
  applyTint(false);
}

void Button::onPointerDown(const PointerEvent& event) {
  if (!interactable) return;
  held_.insert(event.pointerId);
  heldOver_.insert(event.pointerId);
  applyTint(true);
}

// Pointers that did not go down on this button are ignored, so dragging onto it never presses it.
void Button::onDrag(const PointerEvent& event) {
  if (held_.count(event.pointerId) == 0) return;
  if (pointerOver(event.position))
    heldOver_.insert(event.pointerId);
  else
    heldOver_.erase(event.pointerId);
}

// The pointer is released before press() runs, so listeners no longer find it held. Interactable
// is checked again because it may have changed during the hold.
void Button::onPointerUp(const PointerEvent& event) {
  bool wasHeld = held_.erase(event.pointerId) > 0;
  heldOver_.erase(event.pointerId);
  if (wasHeld && interactable && pointerOver(event.position)) press();
  applyTint(true);
}

void Button::describe(Reflect<Button>& r) {
  r.field("interactable", &Button::interactable);
  r.field("targetGraphic", &Button::targetGraphic);
  r.field("normalColor", &Button::normalColor);
  r.field("highlightedColor", &Button::highlightedColor);
  r.field("pressedColor", &Button::pressedColor);
  r.field("disabledColor", &Button::disabledColor);
  r.field("selectedColor", &Button::selectedColor);
  r.field("fadeDuration", &Button::fadeDuration);
  r.field("onClick", &Button::onClick);
  r.method("Press", &Button::press);
}

}  // namespace fw
