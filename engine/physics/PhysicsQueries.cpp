/*
 * Answers ray, sphere and bounds queries against the Bullet world and turns the results into
 * game-side references. The casts and the sphere test share one path: reject unusable arguments,
 * run prepare_, let a callback gather hits through a QueryFilter, then convert them. Bad arguments
 * give an empty answer without running prepare_. colliderBounds is separate: it does not call
 * prepare_ and reads the transforms as they are.
 */
#include "engine/physics/PhysicsQueries.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/OverlapCallback.h"
#include "engine/physics/QueryFilter.h"
#include "engine/physics/RayCallback.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

namespace {

constexpr float kMinDirectionLength = 1e-12f;

// A ray worth casting: a direction with a length, finite numbers, a distance.
bool castable(const glm::vec3& origin, float directionLength, const glm::vec3& direction, float maxDistance) {
  // Comparisons with NaN are false, so a NaN length or distance is refused here; an infinite
  // maxDistance passes and is capped by the callers.
  return directionLength > kMinDirectionLength && isFinite(origin) && isFinite(direction) && maxDistance > 0.0f;
}

// One ray test hit as the game sees it; `d` is the unit direction, `distance`
// the cast length in m.
RaycastHit toHit(const RayCallback::Hit& h, const glm::vec3& origin, const glm::vec3& d, float distance) {
  RaycastHit hit;
  // The fraction is relative to the capped cast length, so the caller must pass that same length:
  // 0.25 of an 8 m cast is 2 m.
  hit.distance = h.fraction * distance;
  hit.point = origin + d * hit.distance;
  float nl = glm::length(h.normal);
  // A zero-length normal cannot be normalised, so the hit faces back along the ray instead.
  hit.normal = nl > 0.0f ? h.normal / nl : -d;
  hit.collider = Ref<Collider>(h.collider->collider);
  hit.rigidbody = Ref<Rigidbody>(h.collider->body ? h.collider->body->rb : nullptr);
  return hit;
}

}  // namespace

PhysicsQueries::PhysicsQueries(BulletWorld& bullet, std::function<void()> prepare)
    : bullet_(bullet), prepare_(std::move(prepare)) {}

bool PhysicsQueries::castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             const RaycastQuery& query, RaycastHit& hit) {
  float len = glm::length(direction);
  if (!castable(origin, len, direction, maxDistance)) return false;
  prepare_();
  // Capped before the end point is computed, since an infinite length times a zero direction
  // component would be NaN.
  const float distance = std::min(maxDistance, kMaxRayDistance);
  const glm::vec3 d = direction / len;
  QueryFilter filter(query);
  RayCallback cb(filter, false);
  bullet_.dynamics().rayTest(toBt(origin), toBt(origin + d * distance), cb);
  // On a miss the caller's hit is left untouched.
  if (cb.hits.empty()) return false;
  hit = toHit(cb.hits.front(), origin, d, distance);
  return true;
}

std::vector<RaycastHit> PhysicsQueries::castRayAll(const glm::vec3& origin, const glm::vec3& direction,
                                                   float maxDistance, const RaycastQuery& query) {
  std::vector<RaycastHit> out;
  float len = glm::length(direction);
  if (!castable(origin, len, direction, maxDistance)) return out;
  prepare_();
  const float distance = std::min(maxDistance, kMaxRayDistance);
  const glm::vec3 d = direction / len;
  QueryFilter filter(query);
  RayCallback cb(filter, true);
  bullet_.dynamics().rayTest(toBt(origin), toBt(origin + d * distance), cb);
  // Hits at equal fractions keep the order in which the callback stored them.
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const RayCallback::Hit& a, const RayCallback::Hit& b) { return a.fraction < b.fraction; });
  out.reserve(cb.hits.size());
  for (const RayCallback::Hit& h : cb.hits) out.push_back(toHit(h, origin, d, distance));
  return out;
}

std::vector<Ref<Collider>> PhysicsQueries::overlapSphere(const glm::vec3& center, float radius,
                                                         const RaycastQuery& query) {
  std::vector<Ref<Collider>> out;
  // Written as !(radius > 0) so that NaN is refused along with zero and negative radii.
  if (!isFinite(center) || !(radius > 0.0f) || !std::isfinite(radius)) return out;
  prepare_();
  btSphereShape sphere(radius);
  // The probe keeps a pointer to the sphere and is never added to the world, so both can live on
  // the stack for this one test.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(translation(center));
  QueryFilter filter(query);
  OverlapCallback cb(filter, &probe);
  bullet_.dynamics().contactTest(&probe, cb);
  // Contacts can report a collider several times; sorting by seq brings the repeats together,
  // which unique needs as it drops only neighbours.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const ColliderState* a, const ColliderState* b) { return a->seq < b->seq; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  for (ColliderState* c : cb.found) out.emplace_back(c->collider);
  return out;
}

// On false, low and high are left unwritten.
bool PhysicsQueries::colliderBounds(const ColliderState& cs, glm::vec3& low, glm::vec3& high) {
  if (!cs.hasShape) return false;
  btVector3 lo, hi;
  if (cs.object) {
    cs.shape.shape->getAabb(cs.object->getWorldTransform(), lo, hi);
  } else if (cs.body && cs.childIndex >= 0 && cs.body->placed) {
    // A collider without its own object is a child of the body's compound, so its world pose is
    // the body's transform times the child's.
    btTransform child = cs.body->body->getWorldTransform() * cs.body->compound->getChildTransform(cs.childIndex);
    cs.shape.shape->getAabb(child, lo, hi);
  } else {
    return false;
  }
  low = toGlm(lo);
  high = toGlm(hi);
  return true;
}

}  // namespace fw
