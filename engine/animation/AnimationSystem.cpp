/*
 * Keeps a list of registered animators without duplicates and evaluates the active ones on each
 * animate call, turning an exception into a world fault so that the remaining animators still run.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <exception>

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace fw {

void AnimationSystem::addAnimator(Animator* animator) {
  if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}

void AnimationSystem::removeAnimator(Animator* animator) {
  animators_.erase(std::remove(animators_.begin(), animators_.end(), animator), animators_.end());
}

void AnimationSystem::animate(World& world, float deltaTime) {
  if (animators_.empty()) return;
  // Game code called from one animator may enable, disable or destroy others.
  std::vector<Ref<Animator>> order(animators_.begin(), animators_.end());
  for (const Ref<Animator>& ref : order) {
    Animator* a = ref.get();
    if (a == nullptr || !a->isActiveAndEnabled()) continue;
    // An animator that an earlier one removed from the list during this pass is skipped even if
    // its Ref still resolves; one added during the pass waits for the next call.
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) continue;
    try {
      a->evaluate(deltaTime);
    } catch (const std::exception& e) {
      world.reportFault(a, "animate", e.what());
    } catch (...) {
      world.reportFault(a, "animate", "unknown exception");
    }
  }
}

}  // namespace fw
