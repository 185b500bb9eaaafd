/*
 * Names the bicycle's collision layer and turns off contact between it and the ragdoll's layer,
 * unless that pair is already ignored.
 */
#include "bike/RagdollLayers.h"

#include "bike/BikeLayers.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"

namespace fw {

void RagdollLayers::define() { Layers::define(kBicycle, kBicycleName); }

void RagdollLayers::keepRagdollOffBicycle() {
  if (!Physics::getIgnoreLayerCollision(BikeLayers::kRagdoll, kBicycle)) {
    Physics::ignoreLayerCollision(BikeLayers::kRagdoll, kBicycle, true);
  }
}

}  // namespace fw
