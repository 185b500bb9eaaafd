/*
 * Forwards static physics calls to the current world's PhysicsWorld, looked up afresh on each
 * call, so nothing is cached across a change of world. The overloads that take a layer mask pack
 * their arguments into a RaycastQuery and end in the overload that takes one. Without a physics
 * world, setters do nothing and queries return empty or false.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {

namespace {

// The comparison is written as a negation so that a NaN length, which fails any comparison, is
// rejected too. An infinite length passes the first test and is caught by the second.
void checkRay(const glm::vec3& origin, const glm::vec3& direction, const char* what) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !std::isfinite(len)) throw ConfigurationError(str("zero-length direction: ", what));
  if (!std::isfinite(origin.x + origin.y + origin.z)) throw ConfigurationError(str("origin is not a number: ", what));
}

RaycastQuery makeQuery(std::uint32_t layerMask, bool queryTriggers) {
  RaycastQuery q;
  q.layerMask = layerMask;
  q.queryTriggers = queryTriggers;
  return q;
}

}  // namespace

PhysicsWorld* Physics::world() { return PhysicsWorld::current(); }

glm::vec3 Physics::gravity() {
  // Without a world the answer is a fixed default, and a value given to setGravity at that time is
  // not remembered.
  PhysicsWorld* w = world();
  return w ? w->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(const glm::vec3& g) {
  if (PhysicsWorld* w = world()) w->setGravity(g);
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      const RaycastQuery& query) {
  // Checked before the world is looked up, so a bad direction throws even when there is no physics
  // world.
  checkRay(origin, direction, "Physics::raycast");
  PhysicsWorld* w = world();
  return w && w->castRay(origin, direction, maxDistance, query, hit);
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, bool queryTriggers) {
  return raycast(origin, direction, hit, maxDistance, makeQuery(layerMask, queryTriggers));
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                      bool queryTriggers) {
  RaycastHit hit;
  return raycast(origin, direction, hit, maxDistance, makeQuery(layerMask, queryTriggers));
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            const RaycastQuery& query) {
  checkRay(origin, direction, "Physics::raycastAll");
  PhysicsWorld* w = world();
  return w ? w->castRayAll(origin, direction, maxDistance, query) : std::vector<RaycastHit>{};
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            std::uint32_t layerMask, bool queryTriggers) {
  return raycastAll(origin, direction, maxDistance, makeQuery(layerMask, queryTriggers));
}

std::vector<Ref<Collider>> Physics::overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                                  bool queryTriggers) {
  // Unlike the rays this does not throw: a radius that is zero, negative or not finite gives an
  // empty list.
  PhysicsWorld* w = world();
  return w ? w->overlapSphere(center, radius, makeQuery(layerMask, queryTriggers)) : std::vector<Ref<Collider>>{};
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* w = world()) w->ignoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* w = world();
  return w && w->getIgnoreLayerCollision(layerA, layerB);
}

}  // namespace fw
