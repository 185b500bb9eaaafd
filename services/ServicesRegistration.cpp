#include "services/ServicesRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "services/VexaRemote.h"

namespace fw {

void registerServicesComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<VexaRemote>("VexaRemote");
}

}  // namespace fw
