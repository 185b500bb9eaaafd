/*
 * Collects the rigidbodies below this object once at start, then in each physics step times how
 * long the awake ones have all been slow, and puts the whole set to sleep together.
 */
#include "bike/RagdollSettle.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace fw {

void RagdollSettle::start() {
  bodies_.clear();
  for (Rigidbody* rb : gameObject()->getComponentsInChildren<Rigidbody>(true)) bodies_.emplace_back(rb);
}

void RagdollSettle::fixedUpdate() {
  bool allAsleep = true;
  bool resting = true;
  for (const Ref<Rigidbody>& ref : bodies_) {
    Rigidbody* rb = ref.get();
    // Gone, inactive and sleeping bodies do not hold the others back; with none left awake the
    // ragdoll counts as settled.
    if (!rb || !rb->isActiveAndEnabled() || rb->isSleeping()) continue;
    allAsleep = false;
    // The negated comparisons make a NaN speed count as moving.
    if (!(glm::length(rb->velocity()) < restSpeed) || !(glm::length(rb->angularVelocity()) < restSpin)) {
      resting = false;
    }
  }
  settled_ = allAsleep;
  if (allAsleep || !resting) {
    quiet_ = 0.0f;
    return;
  }
  quiet_ += Time::deltaTime();
  if (quiet_ < restSeconds) return;
  for (const Ref<Rigidbody>& ref : bodies_) {
    if (Rigidbody* rb = ref.get()) rb->sleep();
  }
  quiet_ = 0.0f;
  settled_ = true;
}

void RagdollSettle::describe(Reflect<RagdollSettle>& r) {
  r.field("restSpeed", &RagdollSettle::restSpeed);
  r.field("restSpin", &RagdollSettle::restSpin);
  r.field("restSeconds", &RagdollSettle::restSeconds);
}

}  // namespace fw
