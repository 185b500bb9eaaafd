#pragma once
// The pedals and the stunts: a component on the bicycle's crank object
// "bicycle_pedals" (its transform is the crank; the two pedals are their own
// objects).
//
// Every physics step (fixedUpdate), with V, H the hub's Vertical and
// Horizontal and b the bicycle's bikeSpeed (km/h):
//   - pedalling (V > 0): the crank turns about its local x by b × 0.25
//     degrees, the right pedal the same way by b × 0.25 and the left one by
//     −b × 0.25 (each about its own local x: the templates turn the right
//     pedal half round about y, so both pedals stay level while the crank
//     turns); the pedal energy grows by 0.01 up to 10; while the marker's
//     |local x| < 0.1 the rider's root rolls by marker x × 200 degrees, then
//     the marker's local x = (|x of the rider root's local rotation| − the
//     same at rest) / 25 (mended: the description's "− 0.02" stands for the
//     rest term of a rider root turned by its import; with our unturned rider
//     it would shift the weight 2 cm left on every step and the bicycle would
//     run off its line). Not while the bicycle is crashed: the rider is off;
//   - free-wheeling (EnergyWaste): while there is energy, the crank runs on by
//     (b − (10 − energy)) × 0.25 degrees (slowing, and turning back once the
//     speed is below the deficit), and the energy drops by 0.1;
//   - always: the rider root's local x = H / 10 (m), leaning into the steer.
// The energy is kept in whole hundredths (0..1000) and never goes below 0, so
// float drift never adds or drops a step of run-on: 100 pedalling steps from
// empty give 1.00, which runs the crank on for exactly 10 steps.
//
// Every frame (update), the stunt buttons of the cross-platform input layer
// (VirtualInput: keys, gamepad and on-screen buttons alike), each on the
// frame its press began:
//   "Space"  bunny hop (not during a hop)      "N"      back flip
//   "M"      half turn                         "B"/"U"  hop to the right / left (not during a hop)
//   "Slash"  hold the stunt state for 0.5 s    "Alpha2" the manual animation
// The stunts are timed routines that push the bicycle's body (`stuntBike`)
// with forces and torques acting in the next physics step, and start the
// rider's animation (biker_logic_mecanim::PlayA). Their sizes are scene
// fields (below), tuned in the bicycle templates for the 250 kg bicycle.
//
// `stuntIsOn` (read by the bicycle: no crash test, no centre-of-mass resets)
// is on while at least one flip, half turn or hold runs; `inStunt` while at
// least one flip or half turn runs. Overlapping stunts are counted, so the
// first of two to finish does not clear the flags under the second (mended:
// the flags stay on until the last one ends). `bunnyHope` is on during a hop
// or hop-shift and blocks new ones. A disabled component ends its routines
// and clears every flag.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class bicycle_code;
class biker_logic_mecanim;
class controlHub;
class Rigidbody;

class pedalControls : public Component {
 public:
  // The bicycle (found at start: the bicycle above this object, else the object tagged "Player").
  Ref<bicycle_code> linkToBike;
  // The rider (found at start: in the bicycle's hierarchy, else the object tagged "Character").
  Ref<biker_logic_mecanim> linkToRider;
  // scene: the pedals.
  Ref<GameObject> pedalLeft;
  Ref<GameObject> pedalRight;
  // The "gameScenario" object and its hub (start).
  Ref<GameObject> ctrlHub;
  Ref<controlHub> outsideControls;
  // Pedal energy, 0..10 (in steps of 0.01).
  float energy = 0.0f;
  // scene: the bicycle's centre-of-mass marker (the same object as bicycle_code::CoM).
  Ref<Transform> CoM;
  // scene: the rider's root, moved sideways and rolled here.
  Ref<Transform> veloMan;
  // scene: the bicycle body whose Rigidbody receives the stunt forces.
  Ref<Transform> stuntBike;
  // A stunt that must not count as a crash is running.
  bool stuntIsOn = false;
  // A flip or half turn is running.
  bool inStunt = false;
  // A hop or hop-shift is running.
  bool bunnyHope = false;

  // scene: stunt sizes (N, N·m), each acting for one 0.02 s physics step.
  // The flip's and the half turn's twists are held to the body's
  // maxAngularVelocity (7 rad/s) inside the step, and the angular drag (7)
  // slows the spin between pulses: eleven pulses at the limit turn the
  // bicycle once (360°), whatever their size above that. The lifts put the
  // bicycle in the air first: a hop of about 1 m for the flip, 0.4 m for the
  // half turn.
  float hopLift = 40000.0f;       // world up, at the start of a hop
  float hopPitchUp = 14000.0f;    // about −crank right after 0.1 s (nose up)
  float hopPitchDown = 20000.0f;  // about +crank right after 0.3 s
  float flipTorque = 2500000.0f;  // about −crank right, eleven pulses
  float flipLift = 80000.0f;      // world up with the first pulse
  float turnTorque = 14000.0f;    // about the body's up, six pulses
  float turnLift = 32000.0f;      // world up with the first pulse
  float shiftLift = 45000.0f;     // world up, at the start of a hop-shift
  float shiftPitch = 4000.0f;     // body x after 0.1 s (− to the right, + to the left)
  float shiftYaw = 1000.0f;       // body y after 0.2 s (+ right, − left)
  float shiftSide = 24000.0f;     // body x force after 0.3 s (+ right, − left)
  float shiftYawBack = 3000.0f;   // body y after 0.5 s (− right, + left)

  static constexpr std::int32_t kFullEnergy = 1000;    // hundredths
  static constexpr std::int32_t kPedalGain = 1;        // hundredths per pedalling step
  static constexpr std::int32_t kRunOnDrain = 10;      // hundredths per free-wheel step
  static constexpr float kCrankDegreesPerKmh = 0.25f;  // per step

  // Stunt routines and the manual (started by the stunt buttons).
  Routine StuntHoldForOneSecond();
  Routine StuntBunnyHope();
  Routine StuntBackFlip360();
  Routine StuntTurnLeft180();
  Routine StuntBunnyShiftRight();
  Routine StuntBunnyShiftLeft();
  void StuntManual();

  // Running stunts that hold stuntIsOn, and flips/half turns among them.
  int suspendingStunts() const { return suspending_; }
  int runningFlips() const { return flips_; }
  // The energy in hundredths (what `energy` shows divided by 100).
  std::int32_t energyHundredths() const { return energy_; }

  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onDisable() override;

  static void describe(Reflect<pedalControls>& r);

 private:
  Rigidbody* body() const;
  // The end of the half turn: the ground speed follows the new heading.
  void rideOnAfterTurn();
  glm::vec3 crankRight() const;
  void turnCrank(float degrees);
  void playRider(const char* stunt);
  // Flips and turns start with the centre-of-mass marker at height 0.
  void dropCoMMarker();
  void beginSuspend(bool flip);
  void endSuspend(bool flip);
  void syncEnergy();
  Routine hopShift(float side);

  std::int32_t energy_ = 0;
  float restRootX_ = 0.0f;  // |x| of the rider root's local rotation at start
  int suspending_ = 0;
  int flips_ = 0;
  int hops_ = 0;
  bool ready_ = false;
  mutable bool warnedBody_ = false;
};

}  // namespace fw
