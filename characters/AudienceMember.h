#pragma once
// What the two kinds of spectator share: the crowd and victory state names,
// the animator, and the first frame's random crowd animation (a 0.5 s
// cross-fade). Spectators neither move nor look at the rider and keep nothing
// in the preference store. An empty list or a missing animator is logged
// (tag CONFIG) and the spectator stays as it is.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fw {

class AudienceMember : public Component {
 public:
  static constexpr float kFade = 0.5f;  // s, the crowd and the victory cross-fades

  std::vector<std::string> animationsNames;         // crowd loops; one picked at the start
  std::vector<std::string> victoryAnimationsNames;  // cheers; one picked at the win
  Ref<Animator> animController;

  void awake() override;

 protected:
  // Cross-fades to a random state of `states`; false (logged) when the list
  // is empty or there is no animator.
  bool crossFadeRandom(const std::vector<std::string>& states, const char* listName);
  // The first frame's crowd animation; false when it could not start.
  bool startCrowd() { return crossFadeRandom(animationsNames, "animationsNames"); }
};

}  // namespace fw
