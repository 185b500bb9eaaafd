/*
 * Switches between touch controls and keyboard hint: enabling picks the state from the session's
 * touch flag or the stored scheme, and update reveals the controls after a first touch.
 */
#include "bike/TouchControlsReveal.h"

#include "common/PrefKeys.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"

namespace fw {

namespace {
bool gTouchSeen = false;
}  // namespace

bool TouchControlsReveal::touchSeen() { return gTouchSeen; }
void TouchControlsReveal::resetTouchSeen() { gTouchSeen = false; }

// With nothing stored the value reads 0, which is not the touch scheme.
bool TouchControlsReveal::touchScheme() { return Prefs::getInt(PrefKeys::kControl, 0) == kTouchScheme; }

void TouchControlsReveal::onEnable() { show(gTouchSeen || touchScheme()); }

void TouchControlsReveal::update() {
  if (!gTouchSeen && Input::touchCount() > 0) gTouchSeen = true;
  // Testing shown_ avoids setting every object active again each frame.
  if (gTouchSeen && !shown_) show(true);
}

void TouchControlsReveal::show(bool touch) {
  for (const Ref<GameObject>& o : touchControls) {
    if (o.alive()) o->setActive(touch);
  }
  if (keyboardHint.alive()) keyboardHint->setActive(!touch);
  shown_ = touch;
}

void TouchControlsReveal::describe(Reflect<TouchControlsReveal>& r) {
  r.field("touchControls", &TouchControlsReveal::touchControls);
  r.field("keyboardHint", &TouchControlsReveal::keyboardHint);
}

}  // namespace fw
