#pragma once
// A character beside the course that throws one object at the rider.
//
// First frame: throwPower = a random whole number 20..29 (scene units per
// second), a random idle started, AIRoutine started, the three stored keys
// reset (see CourseCharacter). AIRoutine:
//   1. isFired cleared; wait until the rider ("Player") is closer than
//      reactiveDistance (tested once per frame);
//   2. LookAt started; cross-fade to a taunt (0.1 s); an audio source made
//      sure of; another taunt cross-fade (the later one plays);
//   3. a random template of objectsToBeThrown copied into the hand
//      (objectTransform) as its child, with a kinematic rigid body without
//      gravity: the template's own body when it has one, else a new one of
//      1 kg. The copy is `clone`;
//   4. wait until the rider is closer than attackingDistance;
//   5. cross-fade to a throw (0.5 s). The routine ends: a character throws
//      at most once per start.
// The throw animation's release event calls Throwing: the clone is put at
// the hand's pose, detached, given gravity and physics (non-kinematic), its
// own audio source (a whoosh) is played when it has one, and isFired is set.
// Throwing acts only on a clone that is alive and not yet released, so a
// throw state that loops or is entered again never pulls a flying object
// back to the hand, and one whose object is gone does nothing.
//
// In flight, every frame, the clone moves straight toward the object tagged
// "Target" by at most throwPower × deltaTime, landing on it rather than
// overshooting; the step is written to its position directly, so it homes in
// whatever gravity did since. The clone's ObjectToBeHit (characters/) decides the
// impact: on the rider it calls PlayVictoryAnimations and adds the damage;
// elsewhere PlayIdleAnimations (idle, and this character removed 10 s later).
//
// PlayVictoryAnimations: a victory cross-fade, an audio source made sure of,
// a taunt cross-fade in the same step (so the taunt plays), and one damage
// clip of the SoundsManager as a one-shot on the rider's audio source; with
// no manager, no clip or no source that sound is skipped with a log line.
//
// Faults (no animator, empty lists, no hand, an empty template entry, no
// "Target") are logged once and stop the step they hit; nothing is thrown
// out of an operation, so the thrown object's impact work always finishes.
#include <string>
#include <vector>

#include "characters/CourseCharacter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class CharacterAI : public CourseCharacter {
 public:
  static constexpr const char* kTargetTag = "Target";
  static constexpr int kMinThrowPower = 20;  // units per second, drawn in [20, 30)
  static constexpr int kMaxThrowPower = 30;
  static constexpr float kThrowFade = 0.5f;     // s
  static constexpr float kTemplateMass = 1.0f;  // kg of a body added to a template that has none

  float throwPower = 0.0f;                         // scene units per second, drawn at the first frame
  Ref<Transform> objectTransform;                  // the hand
  std::vector<Ref<GameObject>> objectsToBeThrown;  // templates
  std::vector<std::string> throwAnimations;
  Ref<GameObject> clone;  // in hand, then in flight

  Routine AIRoutine();
  void Throwing();
  void PlayVictoryAnimations();

  void start() override;
  void update() override;

  static void describe(Reflect<CharacterAI>& r);

 private:
  Ref<GameObject> target_;  // the object tagged "Target" a throw flies at
  // Step 3 of AIRoutine; false (logged) when there is nothing to take or no hand.
  bool takeObject();
};

}  // namespace fw
