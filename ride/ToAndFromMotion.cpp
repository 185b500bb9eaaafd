/*
 * Each frame moves the transform by a time-scaled step toward one of two stored end positions, and
 * turns around one frame after landing. start() copies the end points once and sets ready_,
 * without which update() returns at once, so an end point that moves later is not followed.
 * update() does the x-only case itself and hands the line case to moveAlongLine(); both keep the
 * landing in arrived_.
 */
#include "ride/ToAndFromMotion.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fw {

void ToAndFromMotion::start() {
  if (!pointA || !pointB) {
    Log::error("CONFIG", str(describePath(), ": needs both end points (pointA, pointB); it stays still"));
    return;
  }
  if (alongLine) {
    pointAPosition = pointA->position();
    pointBPosition = pointB->position();
  } else {
    pointAPosition = glm::vec3(pointA->position().x, 0.0f, 0.0f);
    pointBPosition = glm::vec3(pointB->position().x, 0.0f, 0.0f);
  }
  ready_ = true;
}

void ToAndFromMotion::update() {
  if (!ready_) return;
  if (alongLine) {
    moveAlongLine();
    return;
  }
  Transform* t = transform();
  glm::vec3 p = t->position();
  const float before = p.x;
  const float target = isRight ? pointBPosition.x : pointAPosition.x;
  const float remaining = target - p.x;
  // With speed 0.3 the step is 0.3 at 60 frames per second and 0.6 at 30, which is 18 units per
  // second either way.
  const float step = speed * (Time::deltaTime() * kReferenceFps);
  if (std::fabs(remaining) <= step) {
    // Landing on the target itself, not past it, is what lets the exact comparisons below detect
    // the arrival.
    p.x = target;
  } else {
    p.x += remaining > 0.0f ? step : -step;
  }
  t->setPosition(p);
  // The turn: at the end point before this frame's move. `arrived_` covers a
  // parent whose transform does not give the exact x back.
  if (before == target || arrived_) {
    isRight = !isRight;
    // Cleared with the turn, or the next frame would turn straight back.
    arrived_ = false;
  } else {
    arrived_ = p.x == target;
  }
}

void ToAndFromMotion::moveAlongLine() {
  Transform* t = transform();
  const glm::vec3 before = t->position();
  const glm::vec3 target = isRight ? pointBPosition : pointAPosition;
  const glm::vec3 remaining = target - before;
  const float distance = glm::length(remaining);
  const float step = speed * (Time::deltaTime() * kReferenceFps);
  // At distance 10 and step 0.3 this adds 3% of the remaining vector. With a step of 0 or more, a
  // distance of 0 takes the first branch, so nothing is divided by zero.
  const glm::vec3 p = distance <= step ? target : before + remaining * (step / distance);
  t->setPosition(p);
  if (before == target || arrived_) {
    isRight = !isRight;
    arrived_ = false;
  } else {
    arrived_ = p == target;
  }
}

void ToAndFromMotion::describe(Reflect<ToAndFromMotion>& r) {
  r.field("pointA", &ToAndFromMotion::pointA);
  r.field("pointB", &ToAndFromMotion::pointB);
  r.field("isRight", &ToAndFromMotion::isRight);
  r.field("speed", &ToAndFromMotion::speed);
  r.field("alongLine", &ToAndFromMotion::alongLine);
  r.field("pointAPosition", &ToAndFromMotion::pointAPosition);
  r.field("pointBPosition", &ToAndFromMotion::pointBPosition);
}

}  // namespace fw
