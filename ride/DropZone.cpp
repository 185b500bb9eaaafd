/*
 * Finds the bicycle behind a touching collider, by its parents or by its rigidbody, and marks it
 * crashed for other code to act on.
 */
#include "ride/DropZone.h"

#include "bike/bicycle_code.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

bicycle_code* DropZone::bicycleOf(Collider* other) {
  if (other == nullptr) return nullptr;
  if (auto* bike = other->gameObject()->getComponentInParent<bicycle_code>()) return bike;
  Rigidbody* body = other->attachedRigidbody().get();
  return body != nullptr ? body->gameObject()->getComponentInParent<bicycle_code>() : nullptr;
}

void DropZone::onTriggerEnter(Collider* other) {
  bicycle_code* bike = bicycleOf(other);
  // Further colliders of a bicycle already marked crashed neither log nor write again.
  if (bike == nullptr || bike->crashed) return;
  Log::info("RIDE", str(bike->describePath(), ": fell off the edge of the course"));
  bike->crashed = true;
}

}  // namespace fw
