/*
 * Gives the ragdoll's layer number its name in the layer table.
 */
#include "bike/BikeLayers.h"

#include "engine/core/Layers.h"

namespace fw {

void BikeLayers::define() { Layers::define(kRagdoll, kRagdollName); }

}  // namespace fw
