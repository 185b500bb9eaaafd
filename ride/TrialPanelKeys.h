#pragma once
// Keyboard and gamepad on the time trial's panels: Pause or Cancel (P, Esc;
// pad Start) pauses a running trial, resumes a paused one, and from the
// sound settings goes back to the pause panel; Submit (Enter; pad A) presses
// the first shown, pressable button of `submitButtons`. Nothing happens while
// a scene load runs.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class Button;
class GameController;

class TrialPanelKeys : public Component {
 public:
  Ref<GameController> gameController;
  std::vector<Ref<Button>> submitButtons;

  void update() override;

  static void describe(Reflect<TrialPanelKeys>& r);
};

}  // namespace fw
