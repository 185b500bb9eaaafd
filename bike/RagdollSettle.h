#pragma once
// Puts a resting ragdoll to sleep. A pile of jointed limbs on the ground keeps
// trembling a little (joint limits and contacts push against each other by a
// few millimetres a step) and so never falls asleep by itself; once every body
// below this object has been slower than restSpeed (m/s) and restSpin (rad/s)
// for restSeconds of game time, all of them are put to sleep together. A hit
// by something moving wakes them as usual, and they settle again after.
// Runs in the physics step; put it on the ragdoll's root.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class RagdollSettle : public Component {
 public:
  // scene: what counts as resting.
  float restSpeed = 0.08f;
  float restSpin = 1.0f;
  float restSeconds = 1.0f;

  // Every body is asleep (put there by this component or by the engine).
  bool settled() const { return settled_; }

  void start() override;
  void fixedUpdate() override;

  static void describe(Reflect<RagdollSettle>& r);

 private:
  std::vector<Ref<Rigidbody>> bodies_;
  float quiet_ = 0.0f;
  bool settled_ = false;
};

}  // namespace fw
