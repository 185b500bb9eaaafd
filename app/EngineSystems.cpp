#include "app/EngineSystems.h"

#include "engine/core/World.h"

namespace fw {

void installEngineSystems(World& world, const EngineSystemsOptions& options) {
  (void)world;
  (void)options;
  // Each subsystem adds its WorldSystem here, in frame order.
}

}  // namespace fw
