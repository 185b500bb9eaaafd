#pragma once
// A clickable control. A click is a press on the button followed by a
// release over it (by the same finger or the mouse), while interactable; it
// raises onClick (scene bindings first, then code listeners). A button
// reacts to any pointer routed to its object: a press on its own Image, or on
// a child whose events bubble up to it.
//
// Colour tint: the target graphic (targetGraphic, else the first graphic on
// the button's object) is tinted normalColor, highlightedColor (the mouse is
// over it), pressedColor (held, pointer over it) or disabledColor (not
// interactable), fading over fadeDuration seconds of real time, so buttons
// keep working in a paused game (time scale 0). A button holding the
// keyboard/gamepad focus (FocusNavigator) shows selectedColor unless it is
// held or disabled.
//
// Scene example:
//   { "type": "Button", "onClick": [ { "target": "GameManager", "method": "GameManager.GamePause" } ] }
#include <set>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/ui/Graphic.h"

namespace fw {

class Button : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  float fadeDuration = 0.1f;  // seconds, real time
  SceneEvent onClick;

  // Raises onClick as a click would (when interactable and active).
  void press();
  bool isPressed() const { return !held_.empty(); }
  bool isHovered() const { return hovered_; }
  // The keyboard/gamepad focus, set by a FocusNavigator.
  void setFocused(bool focused) { focused_ = focused; }
  bool isFocused() const { return focused_; }

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onPointerDown(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;

  static void describe(Reflect<Button>& r);

 private:
  Graphic* tinted() const;
  bool pointerOver(glm::vec2 screenPx) const;
  Color targetTint() const;
  void applyTint(bool instant);

  std::set<int> held_;      // pointers that pressed the button and are still down
  std::set<int> heldOver_;  // of those, the ones over it now
  bool hovered_ = false;
  bool focused_ = false;
  Color currentTint_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace fw
