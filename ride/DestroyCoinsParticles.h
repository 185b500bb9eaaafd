#pragma once
// On a coin's pick-up effect: each time the effect is switched on it is
// removed 1.5 s of game time later (a step 1 s later destroys it 0.5 s after).
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class DestroyCoinsParticles : public Component {
 public:
  static constexpr float kFirstDelay = 1.0f;    // game seconds
  static constexpr float kDestroyDelay = 0.5f;  // game seconds

  void onEnable() override;
  // The scheduled step: destroys the effect kDestroyDelay later.
  void DestroyParticles();

  static void describe(Reflect<DestroyCoinsParticles>& r);
};

}  // namespace fw
