/*
 * Turns the first collision of a thrown object into its outcome. start() looks up the throwing
 * character, and onCollisionEnter() repeats the lookup if that reference is empty, then starts the
 * character's reaction, sends any damage through RideLink, swaps the object's own look for its
 * children and asks for a delayed destroy. hit_ is never cleared here, so one instance reacts
 * once.
 */
#include "characters/ObjectToBeHit.h"

#include "characters/CharacterAI.h"
#include "common/RideLink.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace fw {

namespace {
constexpr const char* kTag = "RIDE";
}

CharacterAI* ObjectToBeHit::findThrower() const { return gameObject()->getComponentInParent<CharacterAI>(); }

void ObjectToBeHit::start() {
  aiHuman = findThrower();
  if (CharacterAI* thrower = aiHuman.get()) {
    Log::info(kTag, str(describePath(), ": thrown by ", thrower->describePath()));
  } else {
    Log::info(kTag, str(describePath(), ": no CharacterAI among its parents"));
  }
}

void ObjectToBeHit::onCollisionEnter(const Collision& collision) {
  if (hit_) return;
  // Set before the calls below, so a collision reported while this one is still being handled
  // returns at once.
  hit_ = true;
  GameObject* other = collision.gameObject.get();
  // If the other object no longer resolves, the hit counts as a miss: idle animation and no
  // damage.
  const bool rider = other != nullptr && other->compareTag("Player");
  if (!aiHuman) aiHuman = findThrower();  // hit before its first frame
  if (CharacterAI* thrower = aiHuman.get()) {
    rider ? thrower->PlayVictoryAnimations() : thrower->PlayIdleAnimations();
  } else {
    Log::error("CONFIG",
               str(describePath(), ": no thrower to ", rider ? "PlayVictoryAnimations" : "PlayIdleAnimations"));
  }
  if (rider) {
    // Scales with contact points: 4 contacts send 0.01 * 4 = 0.04, and 0 contacts send 0.
    RideLink::takeDamage(kRiderDamagePerContact * static_cast<float>(collision.contactCount));
  }
  showChild(0, true);
  // Just these two components are switched off; the object stays active as the parent of the
  // children being shown.
  if (auto* renderer = getComponent<MeshRenderer>()) renderer->setEnabled(false);
  if (auto* collider = getComponent<SphereCollider>()) collider->setEnabled(false);
  showChild(1, false);
  showChild(2, false);
  world()->destroy(gameObject(), kLifeAfterHit);
}

void ObjectToBeHit::showChild(int index, bool startParticles) {
  Transform* t = transform();
  // With two children, index 2 is skipped while 0 and 1 are shown. Negative indexes are not
  // checked, so callers must pass 0 or more.
  if (index >= t->childCount()) {
    Log::info(kTag, str(describePath(), ": no child ", index, " to show"));
    return;
  }
  GameObject* child = t->child(index)->gameObject();
  child->setActive(true);
  if (!startParticles) return;
  if (auto* particles = child->getComponent<ParticleSystem>()) {
    particles->play();
  } else {
    Log::info(kTag, str(child->path(), ": the impact effect has no particle system"));
  }
}

void ObjectToBeHit::describe(Reflect<ObjectToBeHit>& r) { r.field("aiHuman", &ObjectToBeHit::aiHuman); }

}  // namespace fw
