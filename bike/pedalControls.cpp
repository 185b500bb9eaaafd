/*
 * Turns the crank, keeps the pedal energy and shifts the rider in fixedUpdate(), and starts stunts
 * from button presses in update(). Both return at once until start() has found the hub and the
 * bicycle and set ready_. The energy is held in energy_ as whole hundredths, with the float energy
 * as its outward copy. The timed stunts are coroutines that raise their flags, wait between their
 * pushes on the body, and release the flags at the end. Overlapping stunts share those flags
 * through the counters suspending_, flips_ and hops_.
 */
#include "bike/pedalControls.h"

#include <algorithm>
#include <cmath>

#include "bike/bicycle_code.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/controlHub.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Euler.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

namespace {

constexpr const char* kHubName = "gameScenario";

void turnAboutLocalX(GameObject* o, float degrees) {
  if (o) o->transform()->rotate(glm::vec3(degrees, 0.0f, 0.0f));
}

}  // namespace

// ---------------------------------------------------------------- set-up

void pedalControls::start() {
  ctrlHub = world() ? world()->findObject(kHubName) : nullptr;
  outsideControls = ctrlHub ? ctrlHub->getComponent<controlHub>() : nullptr;
  // The bicycle and rider this crank belongs to; the tagged objects when the
  // crank is not part of a bicycle.
  linkToBike = gameObject()->getComponentInParent<bicycle_code>();
  if (!linkToBike && world()) {
    if (GameObject* player = world()->findWithTag("Player")) linkToBike = player->getComponent<bicycle_code>();
  }
  if (linkToBike) linkToRider = linkToBike->gameObject()->getComponentInChildren<biker_logic_mecanim>(true);
  if (!linkToRider && world()) {
    if (GameObject* rider = world()->findWithTag("Character")) linkToRider = rider->getComponent<biker_logic_mecanim>();
  }
  // A stuntBike set in the scene wins; the bicycle's own transform is only the fallback.
  if (!stuntBike && linkToBike) stuntBike = linkToBike->transform();
  // A missing rider is no error here, because playRider() skips the animation and the stunts still
  // push the bicycle. Without the hub or the bicycle ready_ stays false.
  if (!outsideControls || !linkToBike) {
    Log::error("CONFIG", str(describePath(), ": the pedals need the controlHub on \"", kHubName,
                             "\" and a bicycle; they do nothing"));
    return;
  }
  // This is the x component of a quaternion, not an angle in degrees; fixedUpdate() subtracts it
  // so that a rider in the rest pose moves no weight.
  if (Transform* root = veloMan.get()) restRootX_ = std::fabs(root->localRotation().x);
  // NaN or infinity from the scene becomes 0 before the rounding, and the clamp keeps energy_
  // within 0..1000.
  energy = std::clamp(std::isfinite(energy) ? energy : 0.0f, 0.0f, 10.0f);
  energy_ = static_cast<std::int32_t>(std::lround(energy * 100.0f));
  ready_ = true;
}

void pedalControls::onDisable() {
  // The routines end with the component; so do the flags they hold.
  suspending_ = 0;
  flips_ = 0;
  hops_ = 0;
  stuntIsOn = false;
  inStunt = false;
  bunnyHope = false;
}

// ---------------------------------------------------------------- helpers

Rigidbody* pedalControls::body() const {
  // Looked up on every call and null when there is no body, so each caller tests the result. The
  // error is logged once; warnedBody_ is mutable because this method is const.
  Transform* t = stuntBike.get();
  Rigidbody* rb = t ? t->gameObject()->getComponent<Rigidbody>() : nullptr;
  if (!rb && !warnedBody_) {
    warnedBody_ = true;
    Log::error("CONFIG", str(describePath(), ": stuntBike has no Rigidbody; the stunts push nothing"));
  }
  return rb;
}

// Turning the crank about its own x axis leaves this axis where it is, so the flip and hop torques
// do not depend on the pedalling angle.
glm::vec3 pedalControls::crankRight() const { return transform()->right(); }

void pedalControls::turnCrank(float degrees) {
  transform()->rotate(glm::vec3(degrees, 0.0f, 0.0f));
  turnAboutLocalX(pedalRight.get(), degrees);
  turnAboutLocalX(pedalLeft.get(), -degrees);
}

void pedalControls::playRider(const char* stunt) {
  if (biker_logic_mecanim* rider = linkToRider.get()) rider->PlayA(stunt);
}

// Pairs with endSuspend(), which must get the same flip value. With a flip running, a hold makes
// suspending_ 2 and flips_ 1; when the hold ends, suspending_ is 1 and both flags stay on.
void pedalControls::beginSuspend(bool flip) {
  ++suspending_;
  stuntIsOn = true;
  if (flip) {
    ++flips_;
    inStunt = true;
  }
}

void pedalControls::endSuspend(bool flip) {
  // An end without a matching begin, as after onDisable() has zeroed the counts, must not leave
  // −1, or a later overlap would clear the flags too early.
  suspending_ = std::max(suspending_ - 1, 0);
  if (flip) flips_ = std::max(flips_ - 1, 0);
  stuntIsOn = suspending_ > 0;
  inStunt = flips_ > 0;
}

void pedalControls::syncEnergy() {
  // `energy` shows the hundredths; a value written from outside is taken over.
  const std::int32_t shown = static_cast<std::int32_t>(std::lround((std::isfinite(energy) ? energy : 0.0f) * 100.0f));
  // Comparing rounded hundredths hides float error: 37 is published as 0.37 and rounds back to 37,
  // so only a real outside change gets through. An outside 12.5 rounds to 1250 and is held to
  // 1000.
  if (shown != energy_) energy_ = std::clamp(shown, 0, kFullEnergy);
}

// ---------------------------------------------------------------- physics step

void pedalControls::fixedUpdate() {
  if (!ready_ || !outsideControls || !linkToBike) return;
  const controlHub& hub = *outsideControls;
  const float b = linkToBike->bikeSpeed;
  const float V = hub.Vertical;
  const float H = hub.Horizontal;
  syncEnergy();

  if (V > 0.0f) {
    // At 20 km/h this is 5 degrees per physics step.
    turnCrank(b * kCrankDegreesPerKmh);
    if (energy_ < kFullEnergy) energy_ = std::min(energy_ + kPedalGain, kFullEnergy);
    Transform* marker = CoM.get();
    Transform* root = veloMan.get();
    // A crashed bicycle has lost its rider: no body to roll, no weight to move.
    if (marker && root && !linkToBike->crashed) {
      glm::vec3 m = marker->localPosition();
      // The roll uses the marker's x as it stood before this step's write below. An x of 0.05
      // rolls the rider by 10 degrees, and the limit keeps the roll under 20.
      if (std::fabs(m.x) < 0.1f) {
        const glm::vec3 e = root->localEulerAngles();
        const float roll = m.x * 200.0f;
        // The wrapped difference treats angles a full turn apart as equal, such as 350 and −10, so
        // the rotation is not rewritten for nothing.
        if (std::fabs(Euler::wrap180(e.z - roll)) > 1e-4f) root->setLocalEulerAngles(glm::vec3(e.x, e.y, roll));
      }
      // Mended: the weight follows the rider's body as it turns away from its
      // rest pose. Taken literally (|x| / 25 − 0.02) the term shifts the
      // centre of mass 2 cm to the left on every pedalling step for a rider
      // whose root rests unturned, and the bicycle runs off its line.
      m.x = (std::fabs(root->localRotation().x) - restRootX_) / 25.0f;
      marker->setLocalPosition(m);
    }
  } else if (energy_ > 0) {
    // EnergyWaste: the crank runs on, slowing as the energy drains.
    const float deficit = 10.0f - static_cast<float>(energy_) / 100.0f;
    // With 8.00 energy left the deficit is 2, so 10 km/h turns the crank by 2 degrees and 1 km/h
    // turns it by −0.25.
    turnCrank((b - deficit) * kCrankDegreesPerKmh);
    energy_ = std::max(energy_ - kRunOnDrain, 0);
  }
  // Published after both branches, so that the next syncEnergy() finds the value it expects and
  // does not take this step's change for an outside write.
  energy = static_cast<float>(energy_) / 100.0f;

  if (Transform* root = veloMan.get()) {
    glm::vec3 p = root->localPosition();
    // A full steer of 1 moves the root 0.1 m. The exact comparison skips the write while the steer
    // is unchanged.
    if (p.x != H / 10.0f) {
      p.x = H / 10.0f;
      root->setLocalPosition(p);
    }
  }
}

// ---------------------------------------------------------------- stunt buttons

void pedalControls::update() {
  if (!ready_) return;
  // Only the hops are blocked by bunnyHope. Flips, half turns and holds can start over a hop or
  // over each other, which is why the flags are counted.
  if (VirtualInput::getButtonDown("Space") && !bunnyHope) startRoutine(StuntBunnyHope());
  if (VirtualInput::getButtonDown("N")) startRoutine(StuntBackFlip360());
  if (VirtualInput::getButtonDown("M")) startRoutine(StuntTurnLeft180());
  if (VirtualInput::getButtonDown("B") && !bunnyHope) startRoutine(StuntBunnyShiftRight());
  if (VirtualInput::getButtonDown("U") && !bunnyHope) startRoutine(StuntBunnyShiftLeft());
  if (VirtualInput::getButtonDown("Slash")) startRoutine(StuntHoldForOneSecond());
  if (VirtualInput::getButtonDown("Alpha2")) StuntManual();
}

// ---------------------------------------------------------------- stunts

void pedalControls::StuntManual() { playRider("manual"); }

// Passing false turns on stuntIsOn but leaves inStunt alone, and nothing is pushed.
Routine pedalControls::StuntHoldForOneSecond() {
  beginSuspend(false);
  co_await waitSeconds(0.5);
  endSuspend(false);
}

// Lift at 0 s, nose up at 0.1 s, nose down at 0.3 s, end at 0.8 s. It never calls beginSuspend(),
// so a hop alone does not set stuntIsOn.
Routine pedalControls::StuntBunnyHope() {
  bunnyHope = true;
  ++hops_;
  playRider("bannyhope");
  if (Rigidbody* rb = body()) rb->addForce(glm::vec3(0.0f, hopLift, 0.0f));
  co_await waitSeconds(0.1);
  // The body is fetched again after each wait, since a raw pointer kept across a suspension could
  // outlive the Rigidbody.
  if (Rigidbody* rb = body()) rb->addTorque(-hopPitchUp * crankRight());
  co_await waitSeconds(0.2);
  if (Rigidbody* rb = body()) rb->addTorque(hopPitchDown * crankRight());
  co_await waitSeconds(0.5);
  hops_ = std::max(hops_ - 1, 0);
  bunnyHope = hops_ > 0;
}

// Only the height changes; x is left as it is because fixedUpdate() derives the rider's roll from
// it.
void pedalControls::dropCoMMarker() {
  if (Transform* marker = CoM.get()) {
    glm::vec3 m = marker->localPosition();
    m.y = 0.0f;
    marker->setLocalPosition(m);
  }
}

Routine pedalControls::StuntBackFlip360() {
  playRider("backflip360");
  beginSuspend(true);
  dropCoMMarker();
  if (Rigidbody* rb = body()) {
    rb->addForce(glm::vec3(0.0f, flipLift, 0.0f));
    rb->addTorque(-flipTorque * crankRight());
  }
  // Ten pulses, 0.1 s apart, follow the one given with the lift, which makes the eleven that
  // flipTorque is tuned for. A change to this count changes how far the bicycle turns.
  for (int i = 0; i < 10; ++i) {
    co_await waitSeconds(0.1);
    if (Rigidbody* rb = body()) rb->addTorque(-flipTorque * crankRight());
  }
  // The flags outlast the last pulse, so the stunt ends about 1.7 s after it began.
  co_await waitSeconds(0.7);
  endSuspend(true);
}

Routine pedalControls::StuntTurnLeft180() {
  playRider("rightflip180");
  beginSuspend(true);
  dropCoMMarker();
  if (Rigidbody* rb = body()) {
    rb->addForce(glm::vec3(0.0f, turnLift, 0.0f));
    // Relative torque acts about the body's own up axis, so the pulses follow the bicycle as it
    // leans. This one and the five in the loop make six.
    rb->addRelativeTorque(glm::vec3(0.0f, turnTorque, 0.0f));
  }
  for (int i = 0; i < 5; ++i) {
    co_await waitSeconds(0.1);
    if (Rigidbody* rb = body()) rb->addRelativeTorque(glm::vec3(0.0f, turnTorque, 0.0f));
  }
  co_await waitSeconds(0.7);
  rideOnAfterTurn();
  endSuspend(true);
}

void pedalControls::rideOnAfterTurn() {
  // A turn made in the air keeps the old direction of travel, so the bicycle
  // would land facing back along its path and roll backwards. A rider's tyres
  // bite as they touch down: the ride goes on along the new heading at the
  // ground speed it had (the fall speed is kept).
  Rigidbody* rb = body();
  if (rb == nullptr) return;
  const glm::vec3 v = rb->velocity();
  const float groundSpeed = glm::length(glm::vec2(v.x, v.z));  // m/s
  glm::vec3 heading = rb->transform()->forward();
  heading.y = 0.0f;
  // A bicycle pointing almost straight up or down has no heading on the ground, and normalizing so
  // short a vector would give useless or NaN values.
  if (groundSpeed <= 0.0f || glm::length(heading) < 1e-3f) return;
  heading = glm::normalize(heading);
  // A velocity of (3, −2, 4) has a ground speed of 5; with the heading (0, 0, −1) it becomes (0,
  // −2, −5).
  rb->setVelocity(glm::vec3(heading.x * groundSpeed, v.y, heading.z * groundSpeed));
}

// Lift at 0 s, pitch at 0.1 s, yaw at 0.2 s, sideways push at 0.3 s, opposite yaw at 0.5 s, end at
// 1 s. The by-value side is copied into the coroutine, so it stays valid across the waits.
Routine pedalControls::hopShift(float side) {
  // side +1 to the right, −1 to the left.
  bunnyHope = true;
  ++hops_;
  playRider("bannyhope");
  if (Rigidbody* rb = body()) rb->addForce(glm::vec3(0.0f, shiftLift, 0.0f));
  co_await waitSeconds(0.1);
  if (Rigidbody* rb = body()) rb->addRelativeTorque(glm::vec3(-side * shiftPitch, 0.0f, 0.0f));
  co_await waitSeconds(0.1);
  if (Rigidbody* rb = body()) rb->addRelativeTorque(glm::vec3(0.0f, side * shiftYaw, 0.0f));
  co_await waitSeconds(0.1);
  if (Rigidbody* rb = body()) rb->addRelativeForce(glm::vec3(side * shiftSide, 0.0f, 0.0f));
  co_await waitSeconds(0.2);
  if (Rigidbody* rb = body()) rb->addRelativeTorque(glm::vec3(0.0f, -side * shiftYawBack, 0.0f));
  co_await waitSeconds(0.5);
  hops_ = std::max(hops_ - 1, 0);
  bunnyHope = hops_ > 0;
}

// Not a coroutine itself: it hands hopShift()'s routine on to the caller.
Routine pedalControls::StuntBunnyShiftRight() { return hopShift(1.0f); }

Routine pedalControls::StuntBunnyShiftLeft() { return hopShift(-1.0f); }

// The links that start() looks up are not registered here, while stuntBike is, because the scene
// may set it.
void pedalControls::describe(Reflect<pedalControls>& r) {
  r.field("pedalLeft", &pedalControls::pedalLeft);
  r.field("pedalRight", &pedalControls::pedalRight);
  r.field("energy", &pedalControls::energy);
  r.field("CoM", &pedalControls::CoM);
  r.field("veloMan", &pedalControls::veloMan);
  r.field("stuntBike", &pedalControls::stuntBike);
  r.field("stuntIsOn", &pedalControls::stuntIsOn);
  r.field("hopLift", &pedalControls::hopLift);
  r.field("hopPitchUp", &pedalControls::hopPitchUp);
  r.field("hopPitchDown", &pedalControls::hopPitchDown);
  r.field("flipTorque", &pedalControls::flipTorque);
  r.field("flipLift", &pedalControls::flipLift);
  r.field("turnTorque", &pedalControls::turnTorque);
  r.field("turnLift", &pedalControls::turnLift);
  r.field("shiftLift", &pedalControls::shiftLift);
  r.field("shiftPitch", &pedalControls::shiftPitch);
  r.field("shiftYaw", &pedalControls::shiftYaw);
  r.field("shiftSide", &pedalControls::shiftSide);
  r.field("shiftYawBack", &pedalControls::shiftYawBack);
  r.method("StuntHoldForOneSecond", &pedalControls::StuntHoldForOneSecond);
  r.method("StuntBunnyHope", &pedalControls::StuntBunnyHope);
  r.method("StuntBackFlip360", &pedalControls::StuntBackFlip360);
  r.method("StuntTurnLeft180", &pedalControls::StuntTurnLeft180);
  r.method("StuntBunnyShiftRight", &pedalControls::StuntBunnyShiftRight);
  r.method("StuntBunnyShiftLeft", &pedalControls::StuntBunnyShiftLeft);
  r.method("StuntManual", &pedalControls::StuntManual);
}

}  // namespace fw
