/*
 * Lays skid marks by copying a template wherever a wheel slides. Each physics step fixedUpdate()
 * tests the rear wheel, then the front, and getGroundHit() fills the shared hit that layMark()
 * reads straight afterwards. The position of the last mark is shared too, so when both wheels
 * slide in one step the front mark points at the rear one's place.
 */
#include "bike/skidMarks.h"

#include <cmath>

#include "bike/bicycle_code.h"
#include "bike/skidMarksDestroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "engine/physics/WheelCollider.h"

namespace fw {

namespace {
// m: shorter paths, or paths whose horizontal part is shorter, give no direction.
constexpr float kMinPathLength = 1e-4f;
}  // namespace

void skidMarks::start() {
  linkToBike = getComponent<bicycle_code>();
  const bicycle_code* bike = linkToBike.get();
  ready_ = bike != nullptr && bike->coll_frontWheel && bike->coll_rearWheel && skidMarkDecal;
  if (bike == nullptr) {
    Log::error("CONFIG", str(describePath(), ": no bicycle_code on this object; no skid marks"));
  } else if (!ready_) {
    Log::error("CONFIG", str(describePath(), ": no wheel colliders or no mark template; no skid marks"));
  }
}

void skidMarks::fixedUpdate() {
  if (!ready_) return;
  const bicycle_code* bike = linkToBike.get();
  const WheelCollider* front = bike ? bike->coll_frontWheel.get() : nullptr;
  const WheelCollider* rear = bike ? bike->coll_rearWheel.get() : nullptr;
  if (front == nullptr || rear == nullptr || !skidMarkDecal) {
    // Switching off here keeps the warning to a single line; only start() sets ready_ again.
    ready_ = false;
    Log::warn("BIKE", str(describePath(), ": the bicycle, a wheel or the mark template is gone; skid marks off"));
    return;
  }
  const float b = bike->bikeSpeed;
  // The ground query comes last, so hit is filled only when the slide and speed tests have passed.
  if (rear->sidewaysFriction.stiffness < kRearSlideStiffness && b > kMinSkidSpeed && rear->getGroundHit(hit)) {
    layMark(*rear, 1.0f);
  }
  if (front->brakeTorque >= bike->frontBrakePower && b > kMinSkidSpeed && front->getGroundHit(hit)) {
    layMark(*front, kFrontMarkScale);
  }
}

void skidMarks::layMark(const WheelCollider& /*wheel*/, float scale) {
  Transform& decal = *skidMarkDecal;
  skidMarkPos = hit.point + glm::vec3(0.0f, kMarkLift, 0.0f);
  // The scale is set on the template before copying, and on every call, so the front wheel's 0.6
  // does not carry over to the next rear mark.
  decal.setLocalScale(glm::vec3(scale));
  // The zero vector stands for "no previous mark".
  if (lastSkidMarkPos != glm::vec3(0.0f)) {
    relativePos = lastSkidMarkPos - skidMarkPos;
    const glm::vec2 horizontal(relativePos.x, relativePos.z);
    // Standing still, or a path straight up or down, has no heading to turn to.
    if (glm::length(relativePos) >= kMinPathLength && glm::length(horizontal) >= kMinPathLength) {
      rotationToLastSkidmark = Euler::lookRotation(relativePos, kVecUp);
      GameObject* mark = world()->instantiate(decal.gameObject(), skidMarkPos, rotationToLastSkidmark);
      // Must come before setActive(), because the copy's start() returns early when laid is false.
      if (auto* fade = mark->getComponent<skidMarksDestroy>()) fade->laid = true;
      mark->setActive(true);
      ++marksLaid_;
    }
  }
  lastSkidMarkPos = skidMarkPos;
}

void skidMarks::describe(Reflect<skidMarks>& r) {
  r.field("skidMarkDecal", &skidMarks::skidMarkDecal);
  r.field("skidMarkPos", &skidMarks::skidMarkPos);
  r.field("rotationToLastSkidmark", &skidMarks::rotationToLastSkidmark);
  r.field("lastSkidMarkPos", &skidMarks::lastSkidMarkPos);
  r.field("relativePos", &skidMarks::relativePos);
}

}  // namespace fw
