/*
 * Adds SoundsManager to the shared type registry under the name "SoundsManager".
 */
#include "common/CommonRegistration.h"

#include "common/SoundsManager.h"
#include "engine/core/TypeRegistry.h"

namespace fw {

void registerCommonComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<SoundsManager>("SoundsManager");
}

}  // namespace fw
