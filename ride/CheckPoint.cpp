/*
 * Clears the stored checkpoint flag when the ride starts, then lets the bicycle's first valid
 * touch hand this object's pose to the controller's respawn object.
 */
#include "ride/CheckPoint.h"

#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "ride/GameController.h"

namespace fw {

void CheckPoint::start() {
  Prefs::setInt(PrefKeys::kCheckPoint, 0);
  // A controller assigned beforehand is kept; the scene is searched only when the reference is
  // empty.
  if (!gameController) gameController = GameController::find(*world());
  if (!gameController) Log::error("CONFIG", str(describePath(), ": no GameController in the scene"));
}

void CheckPoint::onTriggerEnter(Collider* other) {
  if (other == nullptr) return;
  // The bicycle's body carries the tag; the touching collider may be one of its parts.
  GameObject* toucher = other->gameObject();
  if (!toucher->compareTag("Player")) {
    Rigidbody* body = other->attachedRigidbody().get();
    if (body == nullptr || !body->gameObject()->compareTag("Player")) return;
  }
  GameController* gc = gameController.get();
  // With no controller or no respawn object the touch changes nothing: the flag is not set and the
  // checkpoint stays on, so a later touch can still count.
  if (gc == nullptr || !gc->newTransform) return;
  Transform* point = gc->newTransform->transform();
  point->setPosition(transform()->position());
  point->setRotation(transform()->rotation());
  Prefs::setInt(PrefKeys::kCheckPoint, 1);
  gameObject()->setActive(false);
}

void CheckPoint::describe(Reflect<CheckPoint>& r) { r.field("gameController", &CheckPoint::gameController); }

}  // namespace fw
