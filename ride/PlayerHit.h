#pragma once
// On the player's bicycle: turns its contacts with the course into ride events.
//
//   collision with an object tagged "Hurdle" or "hurdle": one of the sound
//     manager's damage clips on the bicycle's audio source, the bicycle's
//     hurdle thud (BikeRideSound) and 0.1 damage per contact point;
//   entering a trigger tagged "Win" or "LevelCompleted": the ride's finish
//     signal (GameManager isWin), and 1 s later OnLevelComplete, which makes
//     the bicycle's body kinematic;
//   entering a trigger tagged "LevelFail" (water): the ride's water signal
//     (GameManager isLost) and a copy of `waterSplash` at the bicycle with its
//     particles started.
//
// A hurdle hits once per physics step: when several of the bicycle's
// colliders touch one hurdle in the same step only the first contact counts.
// Trigger contacts of several colliders with one trigger in a step likewise
// count once. Missing parts (no splash template, no sound manager, audio
// source, damage clip or riding-sound component) are skipped with a log
// line; the damage and the signals still happen.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class PlayerHit : public Component {
 public:
  static constexpr float kHurdleDamagePerContact = 0.1f;
  static constexpr float kCompleteDelay = 1.0f;  // game seconds

  // Template of the water splash effect.
  Ref<GameObject> waterSplash;

  void onCollisionEnter(const Collision& collision) override;
  void onTriggerEnter(Collider* other) override;
  void OnLevelComplete();

  static void describe(Reflect<PlayerHit>& r);

 private:
  // True the first time `other` is seen in the current physics step.
  bool firstContactThisStep(const GameObject& other);

  std::uint64_t contactStep_ = ~std::uint64_t{0};
  std::vector<HandleId> contactsThisStep_;
};

}  // namespace fw
