/*
 * Supplies the distance tests, facing, random animation choice and once-only fault logging that
 * the course characters build on. LookAt repeats lookAtPass, which finds the rider through a
 * cached tag lookup, turns to it and picks an animation group by distance. What has been started
 * is remembered in the preference store under the character's name, so resetStoredKeys has to
 * clear it at the start.
 */
#include "characters/CourseCharacter.h"

#include <cmath>

#include <glm/glm.hpp>

#include "common/PrefKeys.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "engine/prefs/Prefs.h"

namespace fw {

namespace {
constexpr const char* kTag = "CHAR";
// Below this squared horizontal distance (m²) there is no direction to face.
constexpr float kNoDirection = 1e-8f;
}  // namespace

// Replaces whatever was set in the animController field with the Animator on this object, or with
// null when it has none.
void CourseCharacter::awake() { animController = getComponent<Animator>(); }

void CourseCharacter::configFault(const std::string& kind, const std::string& text) {
  // insert reports false for a kind already in the set, which silences repeats. rider() keeps its
  // own "no rider" entry in the same set.
  if (!reported_.insert(kind).second) return;
  Log::error("CONFIG", str(describePath(), ": ", text));
}

GameObject* CourseCharacter::taggedObject(Ref<GameObject>& cached, const char* tag) {
  if (GameObject* kept = cached.get(); kept != nullptr && kept->activeInHierarchy() && kept->compareTag(tag))
    return kept;
  World* w = world();
  GameObject* found = w != nullptr ? w->findWithTag(tag) : nullptr;
  // A failed search stores null, so the next call searches again and finds an object that is
  // switched on later.
  cached = found;
  return found;
}

GameObject* CourseCharacter::rider() {
  GameObject* found = taggedObject(rider_, kRiderTag);
  if (found == nullptr && reported_.insert("no rider").second) {
    Log::warn(kTag, str(describePath(), ": no active object tagged \"", kRiderTag, "\"; waiting as if it were far"));
  }
  return found;
}

bool CourseCharacter::riderWithin(float limit) {
  GameObject* r = rider();
  if (r == nullptr) return false;
  // Height counts here, unlike in faceRider, and a rider at exactly `limit` is not within it.
  return glm::distance(transform()->position(), r->transform()->position()) < limit;
}

void CourseCharacter::faceRider(const GameObject& rider) {
  glm::vec3 d = rider.transform()->position() - transform()->position();
  d.y = 0.0f;
  // The limit 1e-8 is a squared length, so it stands for 0.0001 units.
  if (glm::dot(d, d) < kNoDirection) return;  // at the rider's spot: keep the rotation
  // Taking x before z measures the angle from +z: a rider toward +z gives 0 degrees, one toward +x
  // gives atan2(3, 0) = 90 degrees.
  transform()->setRotation(Euler::angleAxis(glm::degrees(std::atan2(d.x, d.z)), kVecUp));
}

bool CourseCharacter::playRandom(const std::vector<std::string>& states, float seconds, const char* listName) {
  Animator* animator = animController.get();
  if (animator == nullptr) {
    configFault("no animator", "no Animator on the character; its animations are skipped");
    return false;
  }
  if (states.empty()) {
    configFault(listName, str(listName, " is empty; nothing to play"));
    return false;
  }
  // The upper bound is exclusive, so three states give index 0, 1 or 2. The empty check above
  // guarantees at least one valid index.
  const std::string& state = states[static_cast<std::size_t>(Random::range(0, static_cast<int>(states.size())))];
  if (seconds < 0.0f) {
    animator->play(state);
  } else {
    animator->crossFade(state, seconds);
  }
  return true;
}

AudioSource* CourseCharacter::ensureAudioSource() {
  if (auto* source = getComponent<AudioSource>()) return source;
  auto* added = gameObject()->addComponent<AudioSource>();
  added->playOnAwake = false;
  return added;
}

// These keys live in the preference store, so a mark of 1 left from an earlier run would keep
// lookAtPass from starting that group.
void CourseCharacter::resetStoredKeys() {
  const std::string& n = gameObject()->name();
  Prefs::setInt(PrefKeys::animationIdle(n), 0);
  Prefs::setInt(PrefKeys::tauntAnimation(n), 0);
  Prefs::setString(PrefKeys::animation(n), "");
}

bool CourseCharacter::isPlaying(const Animator* animator, const std::string& state) {
  if (animator == nullptr) return false;
  AnimatorStateInfo info = animator->getCurrentStateInfo(0);
  return info.isName(state) && info.normalizedTime < 1.0f;
}

Routine CourseCharacter::LookAt() {
  for (;;) {
    lookAtPass();
    co_await waitSeconds(Time::timeScale());
  }
}

void CourseCharacter::lookAtPass() {
  GameObject* r = rider();
  if (r == nullptr) return;
  faceRider(*r);
  // Tested after the turn, so a character that has thrown still faces the rider but changes no
  // animation.
  if (isFired) return;
  const float d = glm::distance(transform()->position(), r->transform()->position());
  const std::string& n = gameObject()->name();
  const std::string groupKey = PrefKeys::animation(n);
  Animator* animator = animController.get();
  // Both bounds are strict. With the default 15 and 30, a distance of 20 taunts and 35 idles,
  // while 10, or exactly 15 or 30, starts nothing.
  if (attackingDistance < d && d < reactiveDistance) {
    // Records a taunt begun elsewhere, such as by AIRoutine, so the test below does not start a
    // second one over it.
    for (const std::string& s : tauntAnimations) {
      if (isPlaying(animator, s)) Prefs::setString(groupKey, kTauntGroup);
    }
    if (Prefs::getString(groupKey) != kTauntGroup && Prefs::getInt(PrefKeys::tauntAnimation(n)) == 0) {
      // The marks are written before playing, so a taunt that cannot start is not tried again on
      // the next pass.
      Prefs::setInt(PrefKeys::tauntAnimation(n), 1);
      Prefs::setString(groupKey, kTauntGroup);
      playRandom(tauntAnimations, kGroupFade, "tauntAnimations");
      Log::info(kTag, str("Animator: ", describePath(), " taunts"));
    }
  } else if (d > reactiveDistance) {
    Prefs::setInt(PrefKeys::tauntAnimation(n), 0);
    for (const std::string& s : idleAnimations) {
      if (isPlaying(animator, s)) Prefs::setString(groupKey, kIdleGroup);
    }
    if (Prefs::getString(groupKey) != kIdleGroup && Prefs::getInt(PrefKeys::animationIdle(n)) == 0) {
      // Nothing in this loop sets this mark back to 0; resetStoredKeys does so at the character's
      // start.
      Prefs::setInt(PrefKeys::animationIdle(n), 1);
      Prefs::setString(groupKey, kIdleGroup);
      playRandom(idleAnimations, kGroupFade, "idleAnimations");
      Log::info(kTag, str("Animator: ", describePath(), " idles"));
    }
  }
}

void CourseCharacter::PlayIdleAnimations() {
  Log::info(kTag, str(describePath(), ": back to idle; leaves in ", kRemoveAfterMiss, " s"));
  playRandom(idleAnimations, kGroupFade, "idleAnimations");
  // Scheduled whether or not an idle could start, so a character with no idle animations is
  // removed as well.
  if (World* w = world()) w->destroy(gameObject(), kRemoveAfterMiss);
}

}  // namespace fw
