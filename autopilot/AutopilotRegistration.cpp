/*
 * Adds the Autopilot component to the shared TypeRegistry under the name "Autopilot".
 */
#include "autopilot/AutopilotRegistration.h"

#include "autopilot/Autopilot.h"
#include "engine/core/TypeRegistry.h"

namespace fw {

void registerAutopilotComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<Autopilot>("Autopilot");
}

}  // namespace fw
