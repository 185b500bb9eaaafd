#pragma once
// The pedals' component on the bicycle's crank object "bicycle_pedals".
//
// For now it holds only what the bicycle reads: `stuntIsOn`, true while a
// stunt runs that must not count as a crash (the bicycle then skips its crash
// test and some centre-of-mass resets), and `CoM`, the bicycle's
// centre-of-mass marker (the same object as bicycle_code::CoM). The crank and
// pedal animation and the stunt routines that raise `stuntIsOn` are added
// with the stunts.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class pedalControls : public Component {
 public:
  // The bicycle's centre-of-mass marker.
  Ref<Transform> CoM;
  // A stunt that must not count as a crash is running.
  bool stuntIsOn = false;

  static void describe(Reflect<pedalControls>& r);
};

}  // namespace fw
