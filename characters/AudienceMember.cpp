/*
 * Stores the spectator's animator on awake and cross-fades it to a randomly picked state; awake
 * has to run first, since crossFadeRandom relies on the stored animator.
 */
#include "characters/AudienceMember.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace fw {

void AudienceMember::awake() { animController = getComponent<Animator>(); }

bool AudienceMember::crossFadeRandom(const std::vector<std::string>& states, const char* listName) {
  Animator* animator = animController.get();
  if (animator == nullptr) {
    Log::error("CONFIG", str(describePath(), ": no Animator on the spectator; ", listName, " not played"));
    return false;
  }
  if (states.empty()) {
    Log::error("CONFIG", str(describePath(), ": ", listName, " is empty; nothing to play"));
    return false;
  }
  // The upper bound is exclusive, so three states give index 0, 1 or 2.
  animator->crossFade(states[static_cast<std::size_t>(Random::range(0, static_cast<int>(states.size())))], kFade);
  return true;
}

}  // namespace fw
