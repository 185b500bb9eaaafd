#pragma once
// On a time-trial bicycle: the course's "LevelCompleted" finish (once: the
// rear brake held, the in-ride controls hidden, the controller's
// LevelCompleteMethod) and, on a bicycle without a LevelFail (which then
// handles fail zones alone), the "LevelFail" zone (once: controls hidden,
// this bicycle marked crashed, the respawn panel 1 s later). Its start logs
// "Current level is : N" and switches the snowfall on for snow levels.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class GameController;
class controlHub;
class keyboardControls;

class PlayerController : public Component {
 public:
  static constexpr float kRespawnPanelDelay = 1.0f;  // game seconds

  bool isComplete = false;
  bool isFail = false;
  Ref<keyboardControls> keyboardControls_;
  Ref<controlHub> controlHub_;
  Ref<GameController> gameController;
  Ref<GameObject> snowPartical;

  void start() override;
  void onTriggerEnter(Collider* other) override;

  // Shows the controller's respawn panel.
  void LevelFail();

  static void describe(Reflect<PlayerController>& r);
};

}  // namespace fw
