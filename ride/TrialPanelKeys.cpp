#include "ride/TrialPanelKeys.h"

#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "ride/GameController.h"

namespace fw {

namespace {

bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

void TrialPanelKeys::update() {
  GameController& gc = *gameController;  // a missing partner is reported by the engine
  if (gc.isLoading()) return;
  // Pad Start is bound to both Pause and Cancel: one press, one toggle.
  if (VirtualInput::getButtonDown("Pause") || VirtualInput::getButtonDown("Cancel")) {
    if (shown(gc.settingPanel)) {
      gc.CloseSettingMethod();
    } else if (shown(gc.pausePanel)) {
      gc.ResumeButton();
    } else if (shown(gc.gamePlayUI) && gc.rideState() == GameController::RideState::Riding) {
      gc.PuseMethod();
    }
    return;
  }
  if (VirtualInput::getButtonDown("Submit")) {
    for (const Ref<Button>& b : submitButtons) {
      if (b && b->gameObject()->activeInHierarchy() && b->interactable) {
        b->press();
        return;
      }
    }
  }
}

void TrialPanelKeys::describe(Reflect<TrialPanelKeys>& r) {
  r.field("gameController", &TrialPanelKeys::gameController);
  r.field("submitButtons", &TrialPanelKeys::submitButtons);
}

}  // namespace fw
