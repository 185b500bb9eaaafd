#pragma once
// The input hub: the one record through which rider input reaches the
// bicycle, the pedals, the rider and the camera. It sits on the scene object
// "gameScenario"; readers fill it, consumers read it in their own frame or
// physics step. All values are zero/false when created and persist until a
// writer changes them.
//
// The keyboard poll, the touch sticks and the scripted riders (the drive
// script and the autopilot) keep their own records (`keyboard`, `touch`,
// `assist`) and merge them into the public fields with `merge()` once each
// has written: axes take the input of largest magnitude, buttons are OR-ed,
// so a touch stick is never wiped by the next keyboard poll, and a scripted
// rider is never wiped by a keyboard with no key down. Other code may still
// write single public fields directly (the finish sets rearBrakeOn, the
// bicycle clears reverse when it honours it); such a write holds until the
// next merge.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

// What one reader asks of the hub.
struct ControlInputs {
  float Vertical = 0.0f;
  float Horizontal = 0.0f;
  float VerticalMassShift = 0.0f;
  float HorizontalMassShift = 0.0f;
  bool rearBrakeOn = false;
  bool restartBike = false;
  bool fullRestartBike = false;
  bool reverse = false;
};

class controlHub : public Component {
 public:
  // Pedal (> 0, share of leg power) or front brake (< 0), -1..1.
  float Vertical = 0.0f;
  // Steering, negative is left, -1..1.
  float Horizontal = 0.0f;
  // Rider's weight forward (+) or back, -1..1.
  float VerticalMassShift = 0.0f;
  // Rider's weight right (+) or left, -1..1.
  float HorizontalMassShift = 0.0f;
  bool rearBrakeOn = false;
  bool restartBike = false;
  bool fullRestartBike = false;
  bool reverse = false;

  // The readers' own records.
  ControlInputs keyboard;
  ControlInputs touch;
  ControlInputs assist;

  // Writes the merged records into the public fields.
  void merge();

  static void describe(Reflect<controlHub>& r);
};

}  // namespace fw
