/*
 * Turns physics callbacks on the bicycle into ride effects. Both callbacks filter by tag first and
 * then ask firstContactThisStep, whose list of handles they share and which starts afresh when the
 * fixed step count moves on. A finish has two stages: the win flag is raised at once, and the body
 * is made kinematic by a delayed call.
 */
#include "ride/PlayerHit.h"

#include <algorithm>

#include "bike/BikeRideSound.h"
#include "common/SoundsManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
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
  // The list belongs to one fixed step. Two colliders meeting a hurdle in step 120 give true, then
  // false; a new contact in step 121 empties the list and gives true again.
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
  SoundsManager::playDamageClip(getComponent<AudioSource>(), this);
  if (BikeRideSound* sound = getComponent<BikeRideSound>()) {
    sound->playHurdleHit();
  } else {
    Log::info(kTag, str(describePath(), ": no BikeRideSound on the bicycle; hurdle thud skipped"));
  }
  // Uses the point count of the contact that passed the filter: 3 points cost 0.3, and further
  // contacts with that hurdle in the same step add nothing.
  GameManager::Instance()->TakeDamage(kHurdleDamagePerContact * static_cast<float>(collision.contactCount));
}

void PlayerHit::onTriggerEnter(Collider* other) {
  if (other == nullptr) return;
  GameObject* zone = other->gameObject();
  if (zone->compareTag("Win") || zone->compareTag("LevelCompleted")) {
    if (!firstContactThisStep(*zone)) return;
    GameManager::Instance()->isWin = true;
    // The string is the name describe() registers, so renaming the method means changing both.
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
  r.method("OnLevelComplete", &PlayerHit::OnLevelComplete);
}

}  // namespace fw
