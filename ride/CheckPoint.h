#pragma once
// A checkpoint of a time trial (a trigger volume). Its start writes
// "CheckPoint" = 0 (so the key describes only this ride); the bicycle
// (tagged "Player", on the collider's body) entering it moves the
// controller's respawn point (newTransform) to the checkpoint's world pose,
// writes "CheckPoint" = 1 and switches the checkpoint off for good.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class GameController;

class CheckPoint : public Component {
 public:
  Ref<GameController> gameController;

  void start() override;
  void onTriggerEnter(Collider* other) override;

  static void describe(Reflect<CheckPoint>& r);
};

}  // namespace fw
