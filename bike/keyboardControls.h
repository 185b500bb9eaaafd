#pragma once
// The keyboard / gamepad / virtual-button reader of the input hub.
//
// Once per frame (update) it polls the named axes and buttons of input.json
// through the virtual input layer, which answers on-screen controls
// registered with it and falls back to the keys and gamepads for every name
// input.json defines, and writes its own record `controlHub::keyboard`, then
// merges the hub. The poll:
//   - Vertical: axis "Vertical" / 1.112 for forward input (full forward is
//     about 0.8993, below the bicycle's full-power threshold 0.9); backward
//     input passes unchanged (full back is exactly -1). "Alpha2" held: 1.0.
//   - Horizontal: axis "Horizontal".
//   - Mass shifts: "F"/"V" (forward/back) and "E"/"Q" (right/left) ramp the
//     shift by 0.1 per frame (ten frames from 0 to full), capped at ±1; with
//     neither key of a pair held the shift is 0 at once.
//   - rearBrakeOn = "X", fullRestartBike = "RightShift", reverse = "C".
//   - restartBike: false while "R" is up. "R" held with the guard `resetBike`
//     down raises the guard and restartBike and starts ResetBikeCheck, which
//     drops the guard 2 game seconds later; so restartBike stays true for the
//     whole hold and the guard re-arms every 2 s (the bicycle restarts once per
//     rising edge of the hub's restartBike).
//
// `ctrlHub` and `outsideControls` are found at start (the object
// "gameScenario" and its controlHub); when missing, the empty reference is
// reported by the engine and the reader does nothing.
#include "bike/controlHub.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class keyboardControls : public Component {
 public:
  // The object "gameScenario".
  Ref<GameObject> ctrlHub;
  // Its input hub.
  Ref<controlHub> outsideControls;
  // Restart guard: true for 2 s after "R" raised restartBike.
  bool resetBike = false;

  static constexpr float kForwardScale = 1.112f;     // forward axis is divided by this
  static constexpr float kMassShiftStep = 0.1f;      // per frame
  static constexpr double kResetGuardSeconds = 2.0;  // game seconds

  void start() override;
  void update() override;
  // A disabled reader loses its routines: the guard is dropped with them and
  // its record cleared, so no input stays held in the hub.
  void onDisable() override;

  // Waits kResetGuardSeconds, then drops the restart guard.
  Routine ResetBikeCheck();

  static void describe(Reflect<keyboardControls>& r);
};

}  // namespace fw
