#pragma once
// Keyboard and gamepad focus for one screen of buttons and sliders.
//
// The controls are the active, interactable Buttons and Sliders under the
// navigator's object, except those under a nested navigator. While a nested
// navigator is active (a dialog over the screen), this one stands still and
// the nested one has the keys.
//
// Each frame, from the named inputs of content/input.json:
//   upInput / downInput / leftInput / rightInput   move the focus to the
//     nearest control in that direction on screen (nearer along the
//     direction counts less than off to the side); a focused slider takes
//     left and right as a change of sliderStep instead;
//   submitInput   presses the focused button;
//   cancelInput or backInput   raise onCancel (the scene binds "back one
//     screen" or "ask whether to quit").
// Two modes: in pointer mode (the start) a mouse resting on a button moves
// the focus there too, so the highlight never shows two places. The first
// press of a pad button or push of a stick, or a navigation key, hands the
// focus to the pad and keys: a focused control is shown (the first one when
// none was) and a resting mouse no longer pulls the focus back; a mouse move,
// click or touch after that goes back to pointer mode. The focus starts on
// `firstSelected` (else the
// first control) every time the navigator is enabled, and moves to the
// first control when the focused one goes away or stops being interactable.
//
// `focusFrame`, when set, is placed over the focused control: it becomes a
// child of that control, stretched to its rect plus framePadding pixels
// (1920x1080 reference) on each side.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/ui/RectTransform.h"

namespace fw {

class FocusNavigator : public Component {
 public:
  std::string upInput = "UiUp";
  std::string downInput = "UiDown";
  std::string leftInput = "UiLeft";
  std::string rightInput = "UiRight";
  std::string submitInput = "Submit";
  std::string cancelInput = "Cancel";
  std::string backInput = "UiBack";
  Ref<GameObject> firstSelected;
  Ref<RectTransform> focusFrame;
  float framePadding = 10.0f;  // reference pixels around the focused control
  float sliderStep = 0.1f;     // of the slider's range, per key press
  SceneEvent onCancel;

  // The focused control, or null when the screen has none.
  GameObject* focused() const { return focused_.get(); }
  // Focuses `control` (a control of this navigator; anything else is ignored).
  void focus(GameObject* control);
  // Moves the focus towards `direction` (screen space, y up); false when no
  // control lies that way.
  bool move(glm::vec2 direction);
  // Presses the focused button (a slider ignores it).
  void submit();
  void cancel();
  // The controls this navigator moves between, in hierarchy order.
  std::vector<GameObject*> controls() const;
  // True while a nested navigator below this one is active.
  bool yielding() const;
  // False once a pad or a navigation key has taken the focus, until the
  // pointer is used again (kept by the world's UiSystem for every screen).
  bool pointerMode() const;
  // Keys and pad are left alone up to and including frame `frame`
  // (Time::frameCount): a control waiting for a new binding has them.
  void holdInputUntil(std::uint64_t frame) { holdUntil_ = frame; }

  void onEnable() override;
  void onDisable() override;
  void update() override;

  static void describe(Reflect<FocusNavigator>& r);

 private:
  bool isControl(const GameObject* object) const;
  void setFocus(GameObject* control);
  void placeFrame();
  bool stepSlider(float sign);
  static bool wentDown(const std::string& inputName);
  // Switches between pointer and pad/keys mode from this frame's input.
  void noteInputMode();

  Ref<GameObject> focused_;
  bool pendingFirst_ = false;
  bool pointerMode_ = true;  // without a UiSystem
  std::uint64_t holdUntil_ = 0;
};

}  // namespace fw
