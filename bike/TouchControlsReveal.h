#pragma once
// Shows the ride's on-screen controls to touch players only.
//
// The ride's Play panel carries the touch sticks and buttons and the stunt
// buttons beside a keyboard hint. On a desktop the touch controls would only
// cover the course (and a mouse drag on the right half of the window would
// steer through the right stick), so they stay hidden, with the keyboard
// hint shown, until the first finger touches the screen; from then on, for
// the rest of the session, every ride shows them and hides the hint. With
// the control scheme "touch" chosen in the menu (the stored "control" = 2)
// every ride shows them from its start; with 0 (keyboard and pad) they wait
// for a touch as above, so a touch screen works either way.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class TouchControlsReveal : public Component {
 public:
  // scene: the objects shown only to touch players.
  std::vector<Ref<GameObject>> touchControls;
  // scene: shown only while the touch controls are hidden.
  Ref<GameObject> keyboardHint;

  void onEnable() override;
  void update() override;

  // The stored control scheme value of on-screen touch controls.
  static constexpr int kTouchScheme = 2;
  static bool touchScheme();
  // A finger has touched the screen in this session.
  static bool touchSeen();
  // Forgets the touch (for tests).
  static void resetTouchSeen();

  static void describe(Reflect<TouchControlsReveal>& r);

 private:
  void show(bool touch);
  bool shown_ = false;
};

}  // namespace fw
