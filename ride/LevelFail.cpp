/*
 * Turns trigger contacts on the bicycle into fail, finish, gun and drink events. onTriggerEnter()
 * sorts them by the zone's tag and passes the two ride-ending ones to failZone() and finish(),
 * which ask the GameController for permission before changing anything. isComplete, shared by
 * both, blocks a fail after the finish. Apart from the triggers, BrakeDown() and BrakeUp() set and
 * release extra drag on the body.
 */
#include "ride/LevelFail.h"

#include "bike/bicycle_code.h"
#include "common/PrefKeys.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/prefs/Prefs.h"
#include "ride/GameController.h"

namespace fw {

namespace {

void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* go = o.get()) go->setActive(on);
}

}  // namespace

// Looks the controller up on first need and keeps it, so triggers do not depend on start() having
// run. Callers must handle null.
GameController* LevelFail::controller() {
  if (!gameController) gameController = GameController::find(*world());
  return gameController.get();
}

void LevelFail::start() {
  GameController* gc = controller();
  if (gc == nullptr) {
    Log::error("CONFIG", str(describePath(), ": no GameController in the scene"));
    return;
  }
  RespawnPanel = gc->RespawnPanel;
}

void LevelFail::onTriggerEnter(Collider* other) {
  if (other == nullptr) return;
  GameObject* zone = other->gameObject();
  // The fail, finish and "end" tags come before the controller check: the first two make their own
  // check, and freezing the body needs no controller.
  if (zone->compareTag("LevelFail")) failZone();
  if (zone->compareTag("LevelComplete")) finish();
  if (zone->compareTag("end")) {
    if (auto* body = getComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::kFreezeAll;
  }
  GameController* gc = controller();
  if (gc == nullptr) return;
  if (zone->compareTag("bullets")) {
    zone->setActive(false);
    show(gun, true);
    show(gc->shootingBtn, true);
    Prefs::setInt(PrefKeys::kGun, 0);
  }
  if (zone->compareTag("HideGun")) {
    show(gun, false);
    show(gc->shootingBtn, false);
    Prefs::setInt(PrefKeys::kGun, 1);
  }
  if (zone->compareTag("oil")) {
    zone->setActive(false);
    gc->StartEngine();
    show(gc->fuelPointUI, true);
    show(gc->CheckPointUI, true);
    show(gc->lowFueltext, false);
  }
}

void LevelFail::failZone() {
  // The order matters: isComplete is tested before claimFail(), so a finished ride never claims a
  // fail.
  GameController* gc = controller();
  // The finish reached, or this fall already handled: nothing more to show or pay.
  if (gc == nullptr || isComplete || !gc->claimFail()) return;
  if (auto* code = getComponent<bicycle_code>()) code->crashed = true;
  show(gc->gamePlayUI, false);
  if (Prefs::getInt(PrefKeys::kCheckPoint) == 1) {
    // Falls back to the controller's panel when start() has not filled in RespawnPanel.
    show(RespawnPanel ? RespawnPanel : gc->RespawnPanel, true);
    return;
  }
  show(gc->levelFailPanel, true);
  if (GameObject* music = gc->gamePlayMusic.get()) {
    if (auto* source = music->getComponent<AudioSource>()) source->volume = 0.0f;
  }
}

void LevelFail::finish() {
  GameController* gc = controller();
  if (gc == nullptr || isComplete || !gc->reachFinish()) return;
  // Set before the delayed routine starts, so touching the finish again during the wait cannot
  // start a second one.
  isComplete = true;
  show(gc->WinParticle, true);
  show(gc->gamePlayUI, false);
  startRoutine(finishRoutine());
}

Routine LevelFail::finishRoutine() {
  co_await waitSeconds(kFinishPanelDelay);
  // Fetched again after the wait, because the controller may have gone in the meantime.
  GameController* gc = controller();
  if (gc == nullptr) co_return;
  show(gc->LevelComplete, true);
  gc->LevelCompleteMethod();
}

void LevelFail::BrakeDown() {
  auto* body = getComponent<Rigidbody>();
  if (body == nullptr) {
    Log::error("CONFIG", str(describePath(), ": BrakeDown on an object without a rigid body"));
    return;
  }
  if (auto* code = getComponent<bicycle_code>()) {
    // Passes the body's current angular drag along with the brake drag, so only the linear drag is
    // meant to change.
    code->setDragOverride(kBrakeDrag, body->angularDrag);
  } else {
    body->drag = kBrakeDrag;
  }
}

void LevelFail::BrakeUp() {
  auto* body = getComponent<Rigidbody>();
  if (body == nullptr) return;
  if (auto* code = getComponent<bicycle_code>()) {
    code->clearDragOverride();
  } else {
    // No earlier drag is saved by BrakeDown(), so without bicycle_code the release value is simply
    // 0.
    body->drag = 0.0f;
  }
}

void LevelFail::describe(Reflect<LevelFail>& r) {
  r.field("RespawnPanel", &LevelFail::RespawnPanel);
  r.field("gameController", &LevelFail::gameController);
  r.field("gun", &LevelFail::gun);
  r.field("isComplete", &LevelFail::isComplete);
  r.method("BrakeDown", &LevelFail::BrakeDown);
  r.method("BrakeUp", &LevelFail::BrakeUp);
}

}  // namespace fw
