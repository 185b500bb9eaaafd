#include "ride/PlayerHit.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "ride/GameManager.h"

namespace fw {

namespace {
constexpr const char* kTag = "RIDE";
}

bool PlayerHit::firstContactThisStep(const GameObject& other) {
  const std::uint64_t step = world()->timeState().fixedStepCount;
  if (step != contactStep_) {
    contactStep_ = step;
    contactsThisStep_.clear();
  }
  if (std::find(contactsThisStep_.begin(), contactsThisStep_.end(), other.handle()) != contactsThisStep_.end()) {
    return false;
  }
  contactsThisStep_.push_back(other.handle());
  return true;
}

void PlayerHit::onCollisionEnter(const Collision& collision) {
  Log::debug(kTag, "Hit1");
  GameObject* other = collision.gameObject.get();
  if (other == nullptr || !(other->compareTag("Hurdle") || other->compareTag("hurdle"))) return;
  if (!firstContactThisStep(*other)) return;
  Log::debug(kTag, "Hit");
  playDamageClip();
  GameManager::Instance()->TakeDamage(kHurdleDamagePerContact * static_cast<float>(collision.contactCount));
}

void PlayerHit::playDamageClip() {
  auto* source = getComponent<AudioSource>();
  if (source == nullptr) {
    Log::info(kTag, str(describePath(), ": no audio source for the damage sound; silent"));
    return;
  }
  if (damageClip.empty()) {
    Log::info(kTag, str(describePath(), ": no damage clips; silent"));
    return;
  }
  const std::shared_ptr<AudioClip>& clip = Random::pick(damageClip, "damageClip");
  if (!clip) {
    Log::info(kTag, str(describePath(), ": the picked damage clip is empty; silent"));
    return;
  }
  source->playOneShot(clip);
}

void PlayerHit::onTriggerEnter(Collider* other) {
  if (other == nullptr) return;
  GameObject* zone = other->gameObject();
  if (zone->compareTag("Win") || zone->compareTag("LevelCompleted")) {
    if (!firstContactThisStep(*zone)) return;
    GameManager::Instance()->isWin = true;
    invoke("OnLevelComplete", kCompleteDelay);
  } else if (zone->compareTag("LevelFail")) {
    if (!firstContactThisStep(*zone)) return;
    GameManager::Instance()->isLost = true;
    if (!waterSplash) {
      Log::info(kTag, str(describePath(), ": no waterSplash template; no splash"));
      return;
    }
    Transform* t = transform();
    GameObject* splash = world()->instantiate(waterSplash.get(), t->position(), t->rotation());
    if (splash != nullptr) {
      splash->setActive(true);  // a template kept switched off in the scene gives a switched-off copy
      for (ParticleSystem* particles : splash->getComponentsInChildren<ParticleSystem>()) particles->play();
    }
  }
}

void PlayerHit::OnLevelComplete() {
  if (auto* body = getComponent<Rigidbody>()) body->isKinematic = true;
}

void PlayerHit::describe(Reflect<PlayerHit>& r) {
  r.field("waterSplash", &PlayerHit::waterSplash);
  r.field("damageClip", &PlayerHit::damageClip);
  r.method("OnLevelComplete", &PlayerHit::OnLevelComplete);
}

}  // namespace fw
