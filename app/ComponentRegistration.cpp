#include "app/ComponentRegistration.h"

#include "engine/reflect/TypeRegistry.h"

namespace fw {

void registerComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  // Engine and game component classes arrive with their subsystems.
}

}  // namespace fw
