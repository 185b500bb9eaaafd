/*
 * Handles the finish and fail zones for a bicycle and sets up its level-dependent snow. start()
 * finds the GameController that onTriggerEnter() relies on; without one, triggers are ignored. A
 * finish completes the level at once, while a fail schedules LevelFail() to show the respawn panel
 * later.
 */
#include "ride/PlayerController.h"

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "bike/keyboardControls.h"
#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "ride/GameController.h"
#include "ride/LevelFail.h"

namespace fw {

void PlayerController::start() {
  const int level = Prefs::getInt(PrefKeys::kCurrentLevel);
  Log::info("TRIAL", str("Current level is : ", level));
  keyboardControls_ = world()->findObjectOfType<keyboardControls>();
  controlHub_ = world()->findObjectOfType<controlHub>();
  if (!gameController) gameController = GameController::find(*world());
  if (GameObject* snow = snowPartical.get()) snow->setActive(GameController::isSnowLevel(level));
}

void PlayerController::onTriggerEnter(Collider* other) {
  if (other == nullptr) return;
  GameObject* zone = other->gameObject();
  GameController* gc = gameController.get();
  if (gc == nullptr) return;
  if (zone->compareTag("LevelCompleted") && !isComplete) {
    // A finish already registered elsewhere makes reachFinish() unnecessary: the Complete state is
    // accepted too, so this bicycle still brakes and completes.
    if (!gc->reachFinish() && gc->rideState() != GameController::RideState::Complete) return;
    isComplete = true;
    if (controlHub_) controlHub_->rearBrakeOn = true;
    if (gc->gamePlayUI) gc->gamePlayUI->setActive(false);
    gc->LevelCompleteMethod();
  }
  // One fail handler per bicycle: a LevelFail beside this one takes the zones.
  if (zone->compareTag("LevelFail") && !isFail && getComponent<::fw::LevelFail>() == nullptr) {
    if (!gc->claimFail()) return;
    isFail = true;
    if (gc->gamePlayUI) gc->gamePlayUI->setActive(false);
    // The string has to stay the same as the method name registered in describe().
    invoke("LevelFail", kRespawnPanelDelay);
    if (auto* code = getComponent<bicycle_code>()) code->crashed = true;
  }
}

void PlayerController::LevelFail() {
  GameController* gc = gameController.get();
  // The state is checked again because it may have changed during the delay; the panel appears
  // only if the ride is still failed.
  if (gc == nullptr || gc->rideState() != GameController::RideState::Failed) return;
  if (gc->RespawnPanel) gc->RespawnPanel->setActive(true);
}

void PlayerController::describe(Reflect<PlayerController>& r) {
  r.field("isComplete", &PlayerController::isComplete);
  r.field("isFail", &PlayerController::isFail);
  r.field("gameController", &PlayerController::gameController);
  r.field("snowPartical", &PlayerController::snowPartical);
  r.method("LevelFail", &PlayerController::LevelFail);
}

}  // namespace fw
