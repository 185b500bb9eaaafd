#pragma once
// On the time-trial bicycle: turns the course's tagged triggers into ride
// events for the scene's GameController.
//   "LevelFail"      a fail zone: once per fall, and never after the finish,
//                    the bicycle is marked crashed, the in-ride controls go,
//                    and the respawn panel shows when a checkpoint was passed
//                    ("CheckPoint" 1), else the fail panel (music silenced)
//   "LevelComplete"  the finish: once, the finish effect, the controls hidden,
//                    and 3 s later the complete panel and the unlock
//   "end"            the bicycle's body frozen in place
//   "bullets"        the pick-up hidden, the gun and shoot button shown, "gun" 0
//   "HideGun"        the gun and shoot button hidden, "gun" 1
//   "oil"            a drink bottle: hidden, the low-energy warning hidden,
//                    the energy indicators shown
// BrakeDown / BrakeUp hold this bicycle's drag at 3 / release it (the
// bicycle's course drag override, so its own next step does not undo it).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class GameController;

class LevelFail : public Component {
 public:
  static constexpr float kBrakeDrag = 3.0f;         // 1/s
  static constexpr float kFinishPanelDelay = 3.0f;  // game seconds

  Ref<GameObject> RespawnPanel;
  Ref<GameController> gameController;
  Ref<GameObject> gun;
  bool isComplete = false;

  void start() override;
  void onTriggerEnter(Collider* other) override;

  void BrakeDown();
  void BrakeUp();

  static void describe(Reflect<LevelFail>& r);

 private:
  Routine finishRoutine();
  GameController* controller();
  void failZone();
  void finish();
};

}  // namespace fw
