/*
 * Turns the first contact of a collector into one payment through GameManager, with collected_
 * closing the coin to further contacts until onEnable opens it again.
 */
#include "ride/CoinsCollection.h"

#include "common/PrefKeys.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "ride/GameManager.h"

namespace fw {

void CoinsCollection::onEnable() { collected_ = false; }

void CoinsCollection::start() {
  Component* found = nullptr;
  world()->forEachObject([&](GameObject& o) {
    // The null test keeps the first match, whatever objects are visited after it.
    if (found == nullptr) found = o.getComponent("GameController");
  });
  gameController = found;
}

void CoinsCollection::onTriggerEnter(Collider* other) {
  if (collected_ || other == nullptr || !other->gameObject()->compareTag(kCollectorTag)) return;
  collected_ = true;
  // 1.
  if (GameObject* effect = coinsParticle.get()) {
    // The effect must leave the coin first: as a child it would disappear when the coin is
    // switched off at the end.
    effect->transform()->setParent(nullptr, true);
    effect->setActive(true);
    // 2.
    if (auto* sound = effect->getComponent<AudioSource>()) {
      if (sound->clip) {
        // The volume is read at each pick-up, so a changed setting applies from the next coin.
        sound->volume = Prefs::getFloat(PrefKeys::kVolumeSfx);
        sound->play();
      } else {
        Log::info("RIDE", str(describePath(), ": the pick-up sound has no clip; silent"));
      }
    }
  } else {
    Log::warn("RIDE", str(describePath(), ": no pick-up effect (coinsParticle); the coin pays without it"));
  }
  // 3.
  GameManager::Instance()->AddCoins(kCoinValue);
  // 4.
  gameObject()->setActive(false);
}

void CoinsCollection::describe(Reflect<CoinsCollection>& r) {
  r.field("coinsParticle", &CoinsCollection::coinsParticle);
  r.field("gameController", &CoinsCollection::gameController);
}

}  // namespace fw
