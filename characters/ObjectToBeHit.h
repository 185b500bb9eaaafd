#pragma once
// On an object a character throws at the rider (created under the thrower's
// hand). Its first collision decides:
//   the other object tagged "Player" (the rider): the thrower celebrates
//     (PlayVictoryAnimations) and the ride takes 0.01 damage per contact point
//     (GameManager.TakeDamage, through RideLink);
//   anything else: the thrower goes back to idle (PlayIdleAnimations).
// Then, either way: child 0 (the impact effect) is shown with its particles
// started, the object's mesh renderer and sphere collider are switched off,
// children 1 and 2 are shown, and the object is destroyed 0.5 s later.
//
// The object hits once: contacts queued in the same physics step after the
// first, and any later ones, do nothing, so the damage is taken once and the
// destroy is asked for once. The thrower (`aiHuman`) is the CharacterAI found
// among the object's parents at start. A missing thrower or effect child is
// skipped with a log line; the damage and the destroy still happen.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class CharacterAI;

class ObjectToBeHit : public Component {
 public:
  static constexpr float kRiderDamagePerContact = 0.01f;
  static constexpr float kLifeAfterHit = 0.5f;  // game seconds
  // The throwing character.
  Ref<CharacterAI> aiHuman;

  void start() override;
  void onCollisionEnter(const Collision& collision) override;

  bool hasHit() const { return hit_; }

  static void describe(Reflect<ObjectToBeHit>& r);

 private:
  CharacterAI* findThrower() const;
  void showChild(int index, bool startParticles);

  bool hit_ = false;
};

}  // namespace fw
