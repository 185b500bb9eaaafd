/*
 * Registers a collider with its world's PhysicsWorld while it is enabled, and answers questions
 * about its body and extent. Both queries refresh the physics world first, then fall back to the
 * object hierarchy or transform when it has no answer.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

Collider::~Collider() {
  if (physics_) physics_->removeCollider(*this);
}

void Collider::onEnable() {
  physics_ = world() ? world()->system<PhysicsWorld>() : nullptr;
  if (physics_) physics_->addCollider(*this);
}

void Collider::onDisable() {
  if (physics_) physics_->removeCollider(*this);
  // Cleared so that the destructor does not remove the collider a second time.
  physics_ = nullptr;
}

Ref<Rigidbody> Collider::attachedRigidbody() const {
  if (physics_) {
    physics_->refresh();
    // A placed collider with no body is static, so the empty result is final and the search below
    // is skipped.
    if (state_ && state_->placed) return Ref<Rigidbody>(state_->body ? state_->body->rb : nullptr);
  }
  // Not simulated (yet): the nearest enabled body above.
  for (const GameObject* o = gameObject(); o; o = o->parentObject()) {
    for (const auto& c : o->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(c.get());
      if (rb && rb->enabled()) return Ref<Rigidbody>(rb);
    }
  }
  return {};
}

Bounds Collider::bounds() const {
  glm::vec3 low, high;
  if (physics_) {
    physics_->refresh();
    if (physics_->colliderBounds(*this, low, high)) return Bounds{(low + high) * 0.5f, (high - low) * 0.5f};
  }
  return Bounds{transform()->transformPoint(shapeOrigin()), glm::vec3(0.0f)};
}

}  // namespace fw
