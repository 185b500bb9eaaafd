/*
 * Carries out a character's single throw as a hand-over between a coroutine, an animation event
 * and the frame update. start draws the speed and launches AIRoutine, which waits on the rider's
 * distance and has takeObject fill `clone`. Throwing then frees that object and raises isFired,
 * and from the next update on the object is steered toward the target. `clone` and isFired are the
 * shared state: a live clone with isFired false is in the hand, with isFired true it is in flight,
 * and a dead clone leaves nothing to move.
 */
#include "characters/CharacterAI.h"

#include <glm/glm.hpp>

#include "common/SoundsManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

namespace {
constexpr const char* kTag = "CHAR";
}

// The negative fade makes playRandom start the idle at once instead of blending. When no idle can
// start, the early return also skips the routine, so a character without an animator or idles does
// not wake, turn or throw.
void CharacterAI::start() {
  throwPower = static_cast<float>(Random::range(kMinThrowPower, kMaxThrowPower));
  if (!playRandom(idleAnimations, -1.0f, "idleAnimations")) return;
  startRoutine(AIRoutine());
  resetStoredKeys();
}

Routine CharacterAI::AIRoutine() {
  isFired = false;
  co_await waitUntil([this] { return riderWithin(reactiveDistance); });
  startRoutine(LookAt());
  // A failed taunt ends the routine before the hand is filled, so an empty taunt list also means
  // no throw. LookAt was started above and keeps turning the character.
  if (!playRandom(tauntAnimations, kGroupFade, "tauntAnimations")) co_return;
  ensureAudioSource();
  playRandom(tauntAnimations, kGroupFade, "tauntAnimations");
  // Ending here keeps the throw animation from playing with an empty hand.
  if (!takeObject()) co_return;
  co_await waitUntil([this] { return riderWithin(attackingDistance); });
  playRandom(throwAnimations, kThrowFade, "throwAnimations");
}

// The checks run before anything is created, so a failure leaves no stray copy in the scene and
// `clone` as it was.
bool CharacterAI::takeObject() {
  Transform* hand = objectTransform.get();
  if (hand == nullptr) {
    configFault("no hand", "objectTransform (the hand) is not set; nothing to throw");
    return false;
  }
  if (objectsToBeThrown.empty()) {
    configFault("no templates", "objectsToBeThrown is empty; nothing to throw");
    return false;
  }
  const int pick = Random::pickIndex(objectsToBeThrown, "objectsToBeThrown");
  GameObject* original = objectsToBeThrown[static_cast<std::size_t>(pick)].get();
  if (original == nullptr) {
    configFault("empty template", str("objectsToBeThrown entry ", pick, " is empty; nothing to throw"));
    return false;
  }
  GameObject* made = world()->instantiate(original, hand->position(), hand->rotation(), hand->gameObject());
  if (made == nullptr) return false;
  // Sets the pose again now that the copy is a child of the hand, so the two match however the
  // parenting treated it.
  made->transform()->setPositionAndRotation(hand->position(), hand->rotation());
  auto* body = made->getComponent<Rigidbody>();
  // The mass is written just for a body added here; a template that brings its own body keeps its
  // own mass.
  if (body == nullptr) {
    body = made->addComponent<Rigidbody>();
    body->mass = kTemplateMass;
  }
  body->isKinematic = true;  // rides along with the hand
  body->useGravity = false;
  // Stored last, so Throwing cannot find an object whose body is not yet prepared.
  clone = made;
  return true;
}

void CharacterAI::Throwing() {
  GameObject* object = clone.get();
  if (object == nullptr) {
    Log::info(kTag, str(describePath(), ": Throwing with nothing in the hand; ignored"));
    return;
  }
  if (isFired) {
    Log::info(kTag, str(describePath(), ": Throwing again after the release; ignored"));
    return;
  }
  Transform* t = object->transform();
  // If the hand is gone by now, the object is released from where it is.
  if (Transform* hand = objectTransform.get()) t->setPositionAndRotation(hand->position(), hand->rotation());
  t->setParent(nullptr, true);
  if (auto* body = object->getComponent<Rigidbody>()) {
    body->isKinematic = false;
    body->useGravity = true;
  }
  isFired = true;
  Log::info(kTag, str(describePath(), ": throws ", object->name(), " at ", throwPower, " units/s"));
  if (auto* whoosh = object->getComponent<AudioSource>(); whoosh != nullptr && whoosh->clip) whoosh->play();
}

// The target is looked up in each frame of the flight, so a moving one is followed. While there is
// none, this method leaves the object to its physics body.
void CharacterAI::update() {
  if (!isFired) return;
  GameObject* object = clone.get();
  if (object == nullptr) return;
  GameObject* target = taggedObject(target_, kTargetTag);
  if (target == nullptr) {
    configFault("no target", str("no active object tagged \"", kTargetTag, "\" for the thrown object to fly at"));
    return;
  }
  Transform* t = object->transform();
  const glm::vec3 from = t->position();
  const glm::vec3 to = target->transform()->position();
  const float left = glm::distance(from, to);
  const float step = throwPower * Time::deltaTime();
  // With throwPower 25 and a frame of 0.02 s the step is 0.5: from 10 units away the object covers
  // 0.5 / 10 = 0.05 of the way, from 0.3 units it is put on the target. The comparison also
  // catches a distance of 0, which would otherwise be a divisor.
  t->setPosition(left <= step ? to : from + (to - from) * (step / left));
}

// The steps do not depend on one another: an empty victory list loses its own fade, while the
// taunt and the damage sound still follow.
void CharacterAI::PlayVictoryAnimations() {
  Log::info(kTag, str(describePath(), ": hit the rider; celebrates"));
  playRandom(victoryAnimations, kGroupFade, "victoryAnimations");
  ensureAudioSource();
  playRandom(tauntAnimations, kGroupFade, "tauntAnimations");
  GameObject* r = rider();
  SoundsManager::playDamageClip(r != nullptr ? r->getComponent<AudioSource>() : nullptr, this);
}

// A throwPower set through its field is overwritten by the draw in start, and isFired is cleared
// when AIRoutine begins. target_ is left out because it is just a lookup cache.
void CharacterAI::describe(Reflect<CharacterAI>& r) {
  r.field("reactiveDistance", &CharacterAI::reactiveDistance);
  r.field("attackingDistance", &CharacterAI::attackingDistance);
  r.field("throwPower", &CharacterAI::throwPower);
  r.field("objectTransform", &CharacterAI::objectTransform);
  r.field("objectsToBeThrown", &CharacterAI::objectsToBeThrown);
  r.field("idleAnimations", &CharacterAI::idleAnimations);
  r.field("tauntAnimations", &CharacterAI::tauntAnimations);
  r.field("throwAnimations", &CharacterAI::throwAnimations);
  r.field("victoryAnimations", &CharacterAI::victoryAnimations);
  r.field("isFired", &CharacterAI::isFired);
  r.field("animController", &CharacterAI::animController);
  r.field("clone", &CharacterAI::clone);
  r.method("AIRoutine", &CharacterAI::AIRoutine);
  r.method("LookAt", &CharacterAI::LookAt);
  r.method("Throwing", &CharacterAI::Throwing);
  r.method("PlayIdleAnimations", &CharacterAI::PlayIdleAnimations);
  r.method("PlayVictoryAnimations", &CharacterAI::PlayVictoryAnimations);
}

}  // namespace fw
