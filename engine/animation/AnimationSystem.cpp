/*
 * Steps the registered animators once per call and picks which of them also get a pose this frame.
 * Those far from the main camera are posed at longer intervals, yet evaluate still receives each
 * deltaTime. An exception from one animator is reported to the World and the loop continues.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <exception>

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace fw {

void AnimationSystem::addAnimator(Animator* animator) {
  if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}

void AnimationSystem::removeAnimator(Animator* animator) {
  animators_.erase(std::remove(animators_.begin(), animators_.end(), animator), animators_.end());
}

void AnimationSystem::animate(World& world, float deltaTime) {
  ++frame_;
  if (animators_.empty()) return;
  // Game code called from one animator may enable, disable or destroy others.
  std::vector<Ref<Animator>> order(animators_.begin(), animators_.end());
  const Camera* camera = Camera::main();
  const bool haveEye = camera != nullptr;
  const glm::vec3 eye = haveEye ? camera->transform()->position() : glm::vec3(0.0f);
  for (const Ref<Animator>& ref : order) {
    Animator* a = ref.get();
    if (a == nullptr || !a->isActiveAndEnabled()) continue;
    // An earlier animator in this loop may have caused this one's removal, so the snapshot is
    // checked against the current list.
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) continue;
    bool pose = true;
    // Without a main camera, or with root motion on, the pose is requested every frame.
    if (haveEye && !a->applyRootMotion) {
      const glm::vec3 d = a->transform()->position() - eye;
      const float d2 = glm::dot(d, d);
      const unsigned interval = d2 > kDistantDistance * kDistantDistance ? kDistantInterval
                                : d2 > kNearDistance * kNearDistance     ? kFarInterval
                                                                         : 1u;
      // The slot staggers animators across frames: at interval 4, slot 1 poses on frames 3, 7, 11.
      pose = interval == 1u || (frame_ + a->handle().slot) % interval == 0u;
    }
    try {
      a->evaluate(deltaTime, pose);
    } catch (const std::exception& e) {
      world.reportFault(a, "animate", e.what());
    } catch (...) {
      world.reportFault(a, "animate", "unknown exception");
    }
  }
}

}  // namespace fw
