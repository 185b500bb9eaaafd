#pragma once
// Keyboard and gamepad on the ride's panels (one per ride scene).
//
// Pause or Cancel (P, Esc; pad Start) pauses a running ride and resumes a
// paused one; from a card opened out of the pause panel (settings, help) it
// goes back to the pause panel. Submit (Enter; pad A) presses the default
// button of the panel on show: the first of `submitButtons` that is shown
// and interactable (the welcome card's "Let's ride", Resume, Next level, Try
// again), as a click would. Nothing happens once the ride is being left (a
// scene load has started), and Pause does nothing after the ride has ended.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class Button;
class GameManager;
class GameObject;

class RidePanelKeys : public Component {
 public:
  // scene: the ride controller.
  Ref<GameManager> gameManager;
  // scene: the buttons Submit presses, in order of preference.
  std::vector<Ref<Button>> submitButtons;
  // scene: cards opened from the pause panel that Pause or Cancel closes.
  std::vector<Ref<GameObject>> pauseCards;

  void update() override;

  static void describe(Reflect<RidePanelKeys>& r);

 private:
  bool panelShown(const char* name) const;
};

}  // namespace fw
