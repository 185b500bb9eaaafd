#pragma once
// Static physics queries and settings for game code; they act on the current
// World's PhysicsWorld (and answer "nothing" when it has none).
//
//   RaycastHit hit;
//   if (Physics::raycast(origin, -transform()->up(), hit, 0.32f)) ...
//   RaycastQuery q;  q.ignoreBody = myBody;  q.layerMask = ~(1u << kRagdollLayer);
//   Physics::raycast(origin, dir, hit, 2.0f, q);
//
// Directions need not be unit length but must not be zero (a zero or
// non-number direction throws ConfigurationError, which the engine logs at
// the hook that asked). Rays do not report a collider they start inside.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RaycastQuery.h"

namespace fw {

class Collider;
class PhysicsWorld;

class Physics {
 public:
  static constexpr std::uint32_t kAllLayers = RaycastQuery::kAllLayers;
  static constexpr std::uint32_t kDefaultRaycastLayers = RaycastQuery::kDefaultLayers;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static PhysicsWorld* world();

  static glm::vec3 gravity();
  static void setGravity(const glm::vec3& g);

  // Nearest hit within maxDistance metres.
  static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                      bool queryTriggers = false);
  static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers, bool queryTriggers = false);
  // With every filter (ignore a body, a predicate).
  static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      const RaycastQuery& query);
  // Every hit, nearest first.
  static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = kInfinity,
                                            std::uint32_t layerMask = kDefaultRaycastLayers,
                                            bool queryTriggers = false);
  static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            const RaycastQuery& query);
  // Colliders overlapping the sphere, in registration order.
  static std::vector<Ref<Collider>> overlapSphere(const glm::vec3& center, float radius,
                                                  std::uint32_t layerMask = kAllLayers, bool queryTriggers = false);

  // Layer collision matrix, layers 0..31.
  static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool getIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace fw
