#pragma once
// An on-screen button of the virtual input layer: while a finger (or the
// mouse) holds it, the named VirtualInput button is held, so readers that
// poll VirtualInput (the stunt buttons of pedalControls, keyboardControls)
// see the press exactly as they see a key. Put it on an object with an Image
// below a Canvas; the Image takes the presses and routes them here.
//
// A press is a button-down in the frame it happens; the release of the
// finger that pressed it (wherever it is by then) is the button-up. A second
// finger on the same button neither presses it again nor releases it early.
// Disabling the component releases a held button. `pressedTint` multiplies
// the Image's colour while held (a plain field, read when pressed).
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/input/PointerEvent.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class TouchButton : public Component {
 public:
  // scene: the VirtualInput button name ("Space", "N", ...).
  std::string buttonName;
  // scene: colour multiplied into the Image while held.
  Color pressedTint{0.7f, 0.7f, 0.7f, 1.0f};

  bool held() const { return !pointers_.empty(); }

  void onPointerDown(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;
  void onDisable() override;

  static void describe(Reflect<TouchButton>& r);

 private:
  void show(bool pressed);
  std::set<int> pointers_;
  bool warned_ = false;
};

}  // namespace fw
