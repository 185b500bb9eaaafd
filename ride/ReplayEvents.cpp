/*
 * Grants the offers a recording took at the current frame and tells the recorder whether each
 * grant succeeded.
 */
#include "ride/ReplayEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "ride/GameController.h"
#include "ride/Respawn.h"
#include "ride/RideRecorder.h"
#include "ride/Timer1.h"

namespace fw {

void ReplayEvents::update() {
  RideRecorder* recorder = RideRecorder::of(world());
  if (recorder == nullptr) return;
  for (const ReplayFile::Event& e : recorder->eventsThisFrame()) {
    bool granted = false;
    GameController* gc = GameController::find(*world());
    if (ReplayFile::isRespawn(e.kind)) {
      // A missing controller, panel or Respawn component leaves this null, and the event is then
      // reported as not granted.
      Respawn* offer = gc != nullptr && gc->RespawnPanel ? gc->RespawnPanel->getComponent<Respawn>() : nullptr;
      granted = offer != nullptr && offer->grantRecorded();
    } else if (Timer1* clock = world()->findObjectOfType<Timer1>()) {
      clock->grantRecordedTime();
      granted = true;
    }
    recorder->notePlayedEvent(e, granted);
  }
}

}  // namespace fw
