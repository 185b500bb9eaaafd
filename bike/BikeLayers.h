#pragma once
// Object layers the bicycle kit uses, and the ground-ray mask that follows
// from them.
#include <cstdint>

#include "engine/physics/RaycastQuery.h"

namespace fw {

class BikeLayers {
 public:
  // The rider's ragdoll (its bones and their colliders).
  static constexpr int kRagdoll = 9;
  static constexpr const char* kRagdollName = "Ragdoll";
  // What a wheel's ground ray may hit: the default ray layers without the
  // ragdoll, so a fallen rider under the bicycle never holds it up.
  static constexpr std::uint32_t kWheelRayMask = RaycastQuery::kDefaultLayers & ~(1u << kRagdoll);

  // Names the layers above (scene files then name them); call once at start-up.
  static void define();
};

}  // namespace fw
