#pragma once
// The animation frame system (frame step 6, after routines and before
// lateUpdate): every enabled Animator on an active object advances its
// state machines by the frame's game time, writes its pose, runs its IK
// pass and solve, and fires the animation events it crossed. A fault in one
// animator (or in the game code it calls) is reported once through the
// World and the next animator still runs. Animators register while enabled.
#include <cstddef>
#include <vector>

#include "engine/core/WorldSystem.h"

namespace fw {

class Animator;

class AnimationSystem : public WorldSystem {
 public:
  const char* systemName() const override { return "Animation"; }
  void animate(World& world, float deltaTime) override;

  void addAnimator(Animator* animator);
  void removeAnimator(Animator* animator);
  std::size_t animatorCount() const { return animators_.size(); }

 private:
  std::vector<Animator*> animators_;
};

}  // namespace fw
