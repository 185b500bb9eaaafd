#pragma once
// Which colliders a ray cast or overlap query may report.
#include <cstdint>
#include <functional>

namespace fw {

class Collider;
class Rigidbody;

struct RaycastQuery {
  static constexpr std::uint32_t kAllLayers = 0xffffffffu;
  // Every layer but layer 2 ("Ignore Raycast").
  static constexpr std::uint32_t kDefaultLayers = ~(1u << 2);

  std::uint32_t layerMask = kDefaultLayers;     // a collider counts when bit (its object's layer) is set
  bool queryTriggers = false;                   // trigger colliders count only when true
  const Rigidbody* ignoreBody = nullptr;        // every collider attached to this body is skipped
  std::function<bool(const Collider&)> ignore;  // optional: true skips that collider
};

}  // namespace fw
