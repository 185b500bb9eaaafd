#pragma once
// A coin: a trigger volume on the course. When an object tagged "Character"
// (the rider's hit box) enters it, the coin's pick-up effect `coinsParticle`
// is detached (keeping its world pose) and shown, its audio source (if any)
// plays at the stored effects volume, the ride gets 5 coins, and the coin is
// switched off.
//
// A coin pays once: contacts of several colliders queued in the same physics
// step, or any later contact, pay nothing more until the coin is switched on
// again. A missing effect or sound is skipped with a log line; the coin
// still pays and goes.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class CoinsCollection : public Component {
 public:
  static constexpr int kCoinValue = 5;
  static constexpr const char* kCollectorTag = "Character";

  // The pick-up effect: a child of the coin, optionally with an audio source.
  Ref<GameObject> coinsParticle;
  // The scene's GameController if there is one, looked up at start (not used further).
  Ref<Component> gameController;

  void onEnable() override;
  void start() override;
  void onTriggerEnter(Collider* other) override;

  bool collected() const { return collected_; }

  static void describe(Reflect<CoinsCollection>& r);

 private:
  bool collected_ = false;
};

}  // namespace fw
