/*
 * Turns key and pad presses into calls on the ride's GameManager or into button presses, reading
 * the panels' visibility each frame instead of keeping a state of its own. A pause toggle is
 * decided first and, while the ride has no ending, uses up the frame, so a Submit in the same
 * frame is ignored.
 */
#include "ride/RidePanelKeys.h"

#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "ride/GameManager.h"

namespace fw {

bool RidePanelKeys::panelShown(const char* name) const {
  for (const Ref<GameObject>& p : gameManager->panelObjs) {
    if (p && p->name() == name && p->activeInHierarchy()) return true;
  }
  return false;
}

void RidePanelKeys::update() {
  GameManager& gm = *gameManager;  // a missing partner is reported by the engine
  if (gm.isLeaving()) return;
  // Pad Start is bound to both Pause and Cancel: one press, one toggle.
  const bool toggle = VirtualInput::getButtonDown("Pause") || VirtualInput::getButtonDown("Cancel");
  if (toggle && gm.ending() == GameManager::Ending::None) {
    bool inCard = false;
    for (const Ref<GameObject>& card : pauseCards) inCard = inCard || (card && card->activeInHierarchy());
    // Cards are tested before the panels, so a card lying over the pause panel is closed first and
    // does not lead to a resume.
    if (inCard) {
      for (const Ref<GameObject>& card : pauseCards) {
        if (card) card->setActive(false);
      }
      gm.GamePause();
    } else if (panelShown("Pause")) {
      gm.ResumeGame();
    } else if (panelShown("Play")) {
      gm.GamePause();
    }
    return;
  }
  if (VirtualInput::getButtonDown("Submit")) {
    for (const Ref<Button>& b : submitButtons) {
      if (b && b->gameObject()->activeInHierarchy() && b->interactable) {
        b->press();
        // One press reaches one button: a panel opened by it must not receive the same Submit.
        return;
      }
    }
  }
}

void RidePanelKeys::describe(Reflect<RidePanelKeys>& r) {
  r.field("gameManager", &RidePanelKeys::gameManager);
  r.field("submitButtons", &RidePanelKeys::submitButtons);
  r.field("pauseCards", &RidePanelKeys::pauseCards);
}

}  // namespace fw
