#pragma once
// A character beside the course that taunts the rider and never throws.
//
// First frame: an audio source made sure of (added when missing) at volume
// 0.5; its ranges drawn as whole numbers, reactiveDistance 25..34 and
// attackingDistance 5..9 (scene units), so a crowd of taunters wakes at
// staggered moments; a random idle started; AIRoutine started; the three
// stored keys reset (see CourseCharacter).
//
// AIRoutine: isFired cleared (it is never set, so LookAt always chooses
// groups); wait until the rider ("Player") is closer than reactiveDistance;
// LookAt started; cross-fade to a taunt (0.1 s); a random spoken taunt of the
// SoundsManager put on the audio source (looping and play-on-start off) and
// played. The routine ends, so the taunt is spoken once per character start.
// With no manager, no taunt clip or no source the sound is skipped with a log
// line and the taunt animation still plays.
//
// PlayIdleAnimations (as CourseCharacter) and PlayVictoryAnimations (a
// victory cross-fade, nothing else) are scene binding targets.
#include "characters/CourseCharacter.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class CharacterAITaunters : public CourseCharacter {
 public:
  static constexpr float kVoiceVolume = 0.5f;
  static constexpr int kMinReactive = 25, kMaxReactive = 35;   // drawn in [25, 35)
  static constexpr int kMinAttacking = 5, kMaxAttacking = 10;  // drawn in [5, 10)

  Routine AIRoutine();
  void PlayVictoryAnimations();

  void start() override;

  static void describe(Reflect<CharacterAITaunters>& r);
};

}  // namespace fw
