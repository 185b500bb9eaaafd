#pragma once
// The rider on a stand-in bicycle, for tests of the rider's own logic: the
// bicycle body is a floating Rigidbody without gravity or colliders and its
// bicycle_code has no wheels (so it does nothing by itself), so a test sets
// the speed, the reverse flag and `crashed` directly. The rider (the Rider
// template with biker_logic_mecanim) sits on it with a body proxy, grip and
// pedal targets and a look point ahead; a flat ground lies 1.5 m below for the
// ragdoll to land on.
#include <string>

#include "bike/bicycle_code.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/controlHub.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

namespace fw::test {

class RiderStage {
 public:
  struct Options {
    std::string bodyName = "rigid_bike";  // the stand-in bicycle's name
    std::string bikeRideOn;               // the rider's bikeRideOn (default: the stand-in)
    bool proxy = true;                    // wire fakeCharPhysJoint
    std::string riderExtra;               // more biker_logic_mecanim fields, comma first
    std::string extraObjects;             // more scene objects, comma first
  };
  RiderStage() : RiderStage(Options{}) {}
  explicit RiderStage(const Options& options);

  // Sets the stand-in's speed along its forward (km/h; negative rolls back).
  void setSpeed(float kmh);
  // Ragdoll copies alive and not about to be destroyed.
  int ragdolls();
  bool riderShown();

  TestWorld t{1.0 / 60.0};
  controlHub& hub;
  bicycle_code& bike;
  Rigidbody& body;
  biker_logic_mecanim& rider;
  Animator& anim;
};

}  // namespace fw::test
