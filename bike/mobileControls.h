#pragma once
// The touch reader of the input hub: two on-screen sticks and four on-screen
// buttons, written into its own record `controlHub::touch`, then merged.
//
// Scene layout it expects (all below one root Canvas):
//   - this component on the object that handles the controls' pointer events:
//     a parent of both stick backgrounds and of the buttons (their Images and
//     RectTransforms are passive, so their presses are routed up to it);
//   - `bgImgJoyRight`, `bgImgJoyLeft`: the sticks' background Images, pivot at
//     their LOWER-RIGHT corner (1, 0) — the stick formulas map that rect to
//     -1..1 on both axes;
//   - the knob: the Image on the FIRST child of each background, anchors and
//     pivot at (0.5, 0.5) so anchored position (0, 0) is the centre; knobs
//     may be named "Stick" (a press on them moves the stick at once);
//   - buttons named "Button_X" (rear brake), "Button_R" (restart),
//     "Button_Rf" (restart at the start position), "Button_rev" (roll back),
//     with no Button component of their own. Every drag on the right half of
//     the screen steers the right stick and every drag on the left half below
//     170 px the left one, so the buttons belong on the left half above 170 px.
//
// Drag (and a press on "Stick"), p the pointer in window pixels:
//   right stick when p.x > W/2 (integer half of the window width): p in the
//   background's local coordinates, divided by its size, gives
//   (2·lx + 1, 0, 2·ly − 1), normalised when longer than 1; the knob goes to
//   that × half the background size; hub Vertical = z, Horizontal = x.
//   Left stick when p.x < W/2 and p.y < 170 px: the same into the mass shifts.
//   A background of zero size is skipped (one configuration line).
// Each stick and button remembers the pointer that holds it; a release clears
// only what that pointer held, so lifting one finger keeps the other stick.
// Events that arrive before start (the scene's first frame) are ignored.
#include <array>
#include <optional>
#include <set>

#include <glm/vec3.hpp>

#include "bike/controlHub.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"

namespace fw {

class mobileControls : public Component {
 public:
  // Stick backgrounds, set in the scene.
  Ref<Image> bgImgJoyRight;
  Ref<Image> bgImgJoyLeft;
  // Knobs: the Image on the first child of each background, found at start.
  Ref<Image> joystickImg;
  Ref<Image> joystickImgLeft;
  // Current deflections, -1..1 on x and z, y always 0.
  glm::vec3 inputVector{0.0f};
  glm::vec3 inputVectorLeft{0.0f};
  // The object "gameScenario" and its hub, found at start.
  Ref<GameObject> ctrlHub;
  Ref<controlHub> outsideControls;

  static constexpr float kLeftStickMaxY = 170.0f;  // window pixels from the bottom

  void start() override;
  void onDisable() override;
  void onDrag(const PointerEvent& event) override;
  void onPointerDown(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;

  static void describe(Reflect<mobileControls>& r);

 private:
  enum ButtonIndex { kRearBrake, kRestart, kFullRestart, kReverse, kButtonCount };

  // One stick's update from `event`; false when the stick could not be
  // placed (no background, not under a canvas, or zero size).
  bool moveStick(Image* background, Image* knob, glm::vec3& vector, bool& zeroSizeReported, const PointerEvent& event);
  static void placeKnob(Image* knob, glm::vec2 anchored);
  void writeHub();

  // Pointer ids holding each control.
  std::optional<int> rightPointer_;
  std::optional<int> leftPointer_;
  std::array<std::set<int>, kButtonCount> buttonPointers_;
  bool rightZeroReported_ = false;
  bool leftZeroReported_ = false;
  // Pointer events can arrive in the scene's first frame, before start has
  // found the hub and knobs; they are ignored until then.
  bool ready_ = false;
};

}  // namespace fw
