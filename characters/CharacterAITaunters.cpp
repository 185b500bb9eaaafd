/*
 * Runs the taunting character on the shared distance, facing and animation helpers of
 * CourseCharacter. start prepares the voice and draws both ranges, then AIRoutine waits for the
 * rider, starts the facing loop and speaks once. After that LookAt alone drives the character,
 * apart from the reactions called from outside.
 */
#include "characters/CharacterAITaunters.h"

#include "common/SoundsManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"

namespace fw {

void CharacterAITaunters::start() {
  ensureAudioSource()->volume = kVoiceVolume;
  // Both ranges must be drawn before AIRoutine starts, since its wait and LookAt read them. The
  // smallest reactive range, 25, lies above the largest attacking range, 9, so the taunt band
  // between them is never empty.
  reactiveDistance = static_cast<float>(Random::range(kMinReactive, kMaxReactive));
  attackingDistance = static_cast<float>(Random::range(kMinAttacking, kMaxAttacking));
  if (!playRandom(idleAnimations, -1.0f, "idleAnimations")) return;
  startRoutine(AIRoutine());
  resetStoredKeys();
}

Routine CharacterAITaunters::AIRoutine() {
  isFired = false;
  co_await waitUntil([this] { return riderWithin(reactiveDistance); });
  startRoutine(LookAt());
  AudioSource* voice = ensureAudioSource();
  playRandom(tauntAnimations, kGroupFade, "tauntAnimations");
  SoundsManager::playTauntClip(voice, this);
}

void CharacterAITaunters::PlayVictoryAnimations() { playRandom(victoryAnimations, kGroupFade, "victoryAnimations"); }

// Values given to the two distance fields are replaced by the draws in start.
void CharacterAITaunters::describe(Reflect<CharacterAITaunters>& r) {
  r.field("reactiveDistance", &CharacterAITaunters::reactiveDistance);
  r.field("attackingDistance", &CharacterAITaunters::attackingDistance);
  r.field("idleAnimations", &CharacterAITaunters::idleAnimations);
  r.field("tauntAnimations", &CharacterAITaunters::tauntAnimations);
  r.field("victoryAnimations", &CharacterAITaunters::victoryAnimations);
  r.field("isFired", &CharacterAITaunters::isFired);
  r.field("animController", &CharacterAITaunters::animController);
  r.method("AIRoutine", &CharacterAITaunters::AIRoutine);
  r.method("LookAt", &CharacterAITaunters::LookAt);
  r.method("PlayIdleAnimations", &CharacterAITaunters::PlayIdleAnimations);
  r.method("PlayVictoryAnimations", &CharacterAITaunters::PlayVictoryAnimations);
}

}  // namespace fw
