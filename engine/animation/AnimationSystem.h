#pragma once
// The animation frame system (frame step 6, after routines and before
// lateUpdate): every enabled Animator on an active object advances its
// state machines by the frame's game time, writes its pose, runs its IK
// pass and solve, and fires the animation events it crossed. A fault in one
// animator (or in the game code it calls) is reported once through the
// World and the next animator still runs. Animators register while enabled.
//
// Level of detail: an animator farther than kNearDistance from the main
// camera writes its pose every kFarInterval-th frame, farther than
// kDistantDistance every kDistantInterval-th (spread over the frames by the
// animator's slot); its state machines and events still advance every frame,
// so what it does and when is the same, only far bones move less often. An
// animator with root motion (which moves its object) always poses.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/WorldSystem.h"

namespace fw {

class Animator;

class AnimationSystem : public WorldSystem {
 public:
  static constexpr float kNearDistance = 40.0f;     // m
  static constexpr float kDistantDistance = 80.0f;  // m
  static constexpr unsigned kFarInterval = 2;       // frames between poses
  static constexpr unsigned kDistantInterval = 4;

  const char* systemName() const override { return "Animation"; }
  void animate(World& world, float deltaTime) override;

  void addAnimator(Animator* animator);
  void removeAnimator(Animator* animator);
  std::size_t animatorCount() const { return animators_.size(); }

 private:
  std::vector<Animator*> animators_;
  std::uint64_t frame_ = 0;
};

}  // namespace fw
