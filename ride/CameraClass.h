#pragma once
// An orbiting camera. When switched on it takes over from the chase camera
// rig (the rig's component is switched off), finds the active bicycle and
// turns to look at it; every frame it circles the bicycle's position about
// the world's vertical axis by speedMod degrees per second of game time (so
// it stops while the game is paused).
//
// Without a camera rig when it is switched on, it logs a configuration
// error. Without an active bicycle (a level is switched on before its
// bicycle is placed) it logs a warning and looks for one each frame, then
// turns to it and circles it (mended: it used to stay frozen for the ride).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class bicycle_code;
class camSwitcher;

class CameraClass : public Component {
 public:
  Ref<GameObject> target;  // not used
  float speedMod = 27.0f;  // degrees per second
  Ref<Transform> point;    // not used
  Ref<bicycle_code> linkToBike;
  // The chase camera rig.
  Ref<fw::camSwitcher> camSwitcher;

  void onEnable() override;
  void update() override;

  static void describe(Reflect<CameraClass>& r);
};

}  // namespace fw
