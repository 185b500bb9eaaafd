#pragma once
// The bicycle kit's start scene ("Zeltra_MainMenu"): a title, a slowly
// swaying camera and showcase phone, and three selector objects that load a
// riding scene when clicked.
//
// Every frame (update):
//   1. `menuCam` turns about its own up axis by camShift·dt degrees; then, by
//      its world yaw y: 1 ≤ y ≤ 5 sets camShift = −0.25, 5 ≤ y ≤ 359 sets
//      +0.25 (at exactly 5 the second rule wins). Elsewhere (0..1 and
//      359..360) the direction is kept, so the camera settles into a slow
//      sway between 359° and 1°.
//   2. `mobileDevice` the same with devShift and ±10.5 degrees per second.
//   3. When the left mouse button (or a touch's emulated press) went down this
//      frame: a ray from the main camera through the pointer (Physics::raycast,
//      colliders only); the hit object's name picks the scene:
//        "dirtBike_Selector"    -> "Zeltra_bicycle_MTB"
//        "fullSuspBikeSelector" -> "Zeltra_bicycle_FullSuspension"
//        "mobDevice_Selector"   -> "Zeltra_bicycle_mobile"
//      A miss or any other object does nothing.
// Every immediate-mode pass (onGUI): three white labels whose top-left
// corners are (W / 2.5, H div 16) "Welcome to" (40 px), (W / 2.8, H div 6)
// "ZELTRA" (40 px) and (W / 2.6, H / 1.1) "Choose your bicycle" (30 px),
// W × H the window in pixels, div integer division. Each label's rectangle is
// the size of its text at its font size (one line, plus a 2 px margin), so
// the whole text shows: the GUI wraps and clips labels to their rectangle.
//
// A missing menuCam or mobileDevice skips its sway (logged once, tag "MENU");
// a click with no main camera is logged once and ignored.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/GUIStyle.h"
#include "engine/ui/Rect.h"

namespace fw {

// One title label as drawn: rectangle from the window's top-left, in pixels.
struct MenuLabel {
  std::string text;
  Rect rect;
  GUIStyle style;
};

class startScript : public Component {
 public:
  // Camera turn rate, degrees per second.
  float camShift = 0.25f;
  // Phone model turn rate, degrees per second.
  float devShift = 0.25f;
  // scene: the start scene's camera and the showcase phone model.
  Ref<Transform> menuCam;
  Ref<Transform> mobileDevice;

  static constexpr float kCamRate = 0.25f;     // degrees per second
  static constexpr float kDevRate = 10.5f;     // degrees per second
  static constexpr float kTurnBackMin = 1.0f;  // degrees: the yaw band that turns the sway back
  static constexpr float kTurnBackMax = 5.0f;
  static constexpr float kTurnOnMax = 359.0f;  // degrees: 5..359 turns it forward
  static constexpr float kLabelMargin = 2.0f;  // pixels around the text

  void update() override;
  void onGUI() override;

  // The three title labels for a W × H window.
  static std::vector<MenuLabel> titleLabels(float screenWidth, float screenHeight);
  // The scene a click on `objectName` loads; empty for any other name.
  static std::string sceneForSelector(const std::string& objectName);
  // The sway rule: the rate after an object turned to yaw `y` (degrees 0..360).
  static float swayRate(float yaw, float rate, float magnitude);

  static void describe(Reflect<startScript>& r);

 private:
  void sway(Transform* object, float& rate, float magnitude, const char* field, bool& warned);
  void handleClick();

  bool warnedCam_ = false;
  bool warnedDevice_ = false;
  bool warnedNoCamera_ = false;
};

}  // namespace fw
