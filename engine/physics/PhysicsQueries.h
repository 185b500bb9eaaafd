#pragma once
// Questions asked of the simulation between steps: ray casts (nearest hit or
// every hit) and sphere overlaps, filtered by a RaycastQuery, and a
// collider's bounds as Bullet holds them (physics layer only).
//
// A query sees the poses of the latest step plus colliders registered or
// moved since: before a query that will run, the world is brought up to date
// through `prepare` (rays that cannot hit anything leave it as it is).
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RaycastQuery.h"

namespace fw {

class BulletWorld;
class Collider;
struct ColliderState;

class PhysicsQueries {
 public:
  static constexpr float kMaxRayDistance = 1.0e5f;  // m; longer rays are cut here

  PhysicsQueries(BulletWorld& bullet, std::function<void()> prepare);

  bool castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const RaycastQuery& query,
               RaycastHit& hit);
  // Every hit, nearest first.
  std::vector<RaycastHit> castRayAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     const RaycastQuery& query);
  // Colliders touching the sphere, in registration order.
  std::vector<Ref<Collider>> overlapSphere(const glm::vec3& center, float radius, const RaycastQuery& query);

  // World-space box around the collider's shape; false when it has none in
  // the simulation.
  static bool colliderBounds(const ColliderState& cs, glm::vec3& low, glm::vec3& high);

 private:
  BulletWorld& bullet_;
  std::function<void()> prepare_;
};

}  // namespace fw
