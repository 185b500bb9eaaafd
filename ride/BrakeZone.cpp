/*
 * Keeps one entry per rider in inside_ with a count of its colliders in the zone, so that a
 * bicycle made of several colliders is braked once at the first entry and released once at the
 * last exit.
 */
#include "ride/BrakeZone.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "ride/LevelFail.h"

namespace fw {

LevelFail* BrakeZone::riderOf(Collider* other) const {
  if (other == nullptr) return nullptr;
  if (auto* rider = other->gameObject()->getComponent<LevelFail>()) return rider;
  // A collider on a part without a LevelFail is traced to the rider through its rigidbody.
  Rigidbody* body = other->attachedRigidbody().get();
  return body != nullptr ? body->gameObject()->getComponent<LevelFail>() : nullptr;
}

void BrakeZone::onTriggerEnter(Collider* other) {
  LevelFail* rider = riderOf(other);
  if (rider == nullptr) return;
  auto it = std::find_if(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.rider.get() == rider; });
  if (it == inside_.end()) {
    inside_.push_back({Ref<LevelFail>(rider), 1});
    rider->BrakeDown();
  } else {
    ++it->colliders;
  }
}

void BrakeZone::onTriggerExit(Collider* other) {
  LevelFail* rider = riderOf(other);
  if (rider == nullptr) return;
  auto it = std::find_if(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.rider.get() == rider; });
  if (it == inside_.end()) return;
  // With two colliders inside, the first exit leaves 1 and returns; the second reaches 0 and
  // releases the brake.
  if (--it->colliders > 0) return;
  inside_.erase(it);
  rider->BrakeUp();
}

}  // namespace fw
