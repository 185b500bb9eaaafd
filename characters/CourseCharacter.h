#pragma once
// What the throwing and the taunting characters beside the course share: the
// rider-distance fields, the animation groups, the facing loop `LookAt`, the
// state test `isPlaying`, the idle reaction and the three stored keys per
// character name ("Animation", "AnimationIdle", "TauntAnimation" followed by
// the scene-object name, so two characters of the same name share them).
//
// LookAt, once per second of game time (it waits as many game seconds as the
// time scale reads, so one real second at any speed) for the character's life:
//   turn to face the rider ("Player"); then, unless the object was released
//   (isFired), choose a group by the rider's distance d:
//     attackingDistance < d < reactiveDistance: a taunt, unless one plays or
//       one was started in this approach ("TauntAnimation" 1);
//     d > reactiveDistance: clear "TauntAnimation"; an idle, unless one plays
//       or the loop started one since the character's start ("AnimationIdle");
//     otherwise nothing.
// Facing is a turn about the vertical only, so a rider below or above never
// tips the character over; with the rider straight above or at the same spot
// (no horizontal direction) the character keeps its rotation.
//
// Faults never escape: a missing animator, an empty group or no rider is a
// tagged log line ("CONFIG" for scene data, once per kind) and that step is
// skipped, so a thrown object calling PlayIdleAnimations still gets its
// impact and destroy done. Without a rider the character waits as if the
// rider were far away (the bicycle may be switched on after the character).
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace fw {

class AudioSource;
class GameObject;

class CourseCharacter : public Component {
 public:
  static constexpr const char* kRiderTag = "Player";
  static constexpr const char* kTauntGroup = "taunt";
  static constexpr const char* kIdleGroup = "idle";
  static constexpr float kGroupFade = 0.1f;         // s, every cross-fade of LookAt and the reactions
  static constexpr float kRemoveAfterMiss = 10.0f;  // game s from PlayIdleAnimations to removal

  // Scene units from the character's position to the rider's.
  float reactiveDistance = 30.0f;   // wakes up under it
  float attackingDistance = 15.0f;  // inner bound of the taunt range (throws under it)
  std::vector<std::string> idleAnimations;
  std::vector<std::string> tauntAnimations;
  std::vector<std::string> victoryAnimations;
  bool isFired = false;  // the object was released: LookAt only turns from then on
  Ref<Animator> animController;

  // The facing loop (started by AIRoutine; runs for the character's life).
  Routine LookAt();
  // True when layer 0 of `animator` plays `state` and has not finished its
  // first pass (normalized time below 1). False for a null animator.
  static bool isPlaying(const Animator* animator, const std::string& state);
  // Cross-fade to a random idle over 0.1 s; the character is removed 10 s later.
  void PlayIdleAnimations();

  void awake() override;

 protected:
  // One LookAt pass.
  void lookAtPass();
  // The active object tagged "Player", or null (logged once). The one found
  // is kept while it stays active and tagged, so a scene full of people
  // does not search the scene for it every frame.
  GameObject* rider();
  // `cached` while it is alive, active and tagged `tag`; else the world's
  // first active object with the tag (kept in `cached`), or null.
  GameObject* taggedObject(Ref<GameObject>& cached, const char* tag);
  // True when there is a rider closer than `limit`.
  bool riderWithin(float limit);
  void faceRider(const GameObject& rider);
  // A random state of `states` cross-faded over `seconds` (or started at
  // once with `seconds` < 0). False, logged, for no animator or an empty list.
  bool playRandom(const std::vector<std::string>& states, float seconds, const char* listName);
  // The character's audio source, added when it has none.
  AudioSource* ensureAudioSource();
  // "AnimationIdle" + N = 0, "TauntAnimation" + N = 0, "Animation" + N = "".
  void resetStoredKeys();
  // Logs a configuration fault once per `kind` for this character.
  void configFault(const std::string& kind, const std::string& text);

 private:
  std::unordered_set<std::string> reported_;
  Ref<GameObject> rider_;
};

}  // namespace fw
