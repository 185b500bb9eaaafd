/*
 * Holds a named virtual button for as long as at least one pointer rests on it. The set of pointer
 * ids is the whole state: the first id in presses, the last one out releases, and the tint
 * follows.
 */
#include "bike/TouchButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Image.h"

namespace fw {

void TouchButton::show(bool pressed) {
  if (Image* image = getComponent<Image>()) image->tint = pressed ? pressedTint : Color::white();
}

void TouchButton::onPointerDown(const PointerEvent& event) {
  if (buttonName.empty()) {
    if (!warned_) {
      warned_ = true;
      Log::error("CONFIG", str(describePath(), ": TouchButton without a buttonName; presses are ignored"));
    }
    return;
  }
  const bool first = pointers_.empty();
  pointers_.insert(event.pointerId);
  if (first) {
    VirtualInput::pressButton(buttonName);
    show(true);
  }
}

void TouchButton::onPointerUp(const PointerEvent& event) {
  // Ignores a pointer whose press was not recorded here, and waits while another still holds.
  if (pointers_.erase(event.pointerId) == 0 || !pointers_.empty()) return;
  VirtualInput::releaseButton(buttonName);
  show(false);
}

void TouchButton::onDisable() {
  // Without a recorded press there is nothing to release, so another holder of the same virtual
  // button is left alone.
  if (pointers_.empty()) return;
  pointers_.clear();
  VirtualInput::releaseButton(buttonName);
  show(false);
}

void TouchButton::describe(Reflect<TouchButton>& r) {
  r.field("buttonName", &TouchButton::buttonName);
  r.field("pressedTint", &TouchButton::pressedTint);
}

}  // namespace fw
