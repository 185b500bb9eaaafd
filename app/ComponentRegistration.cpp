#include "app/ComponentRegistration.h"

#include "engine/audio/AudioRegistration.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/UiRegistration.h"

namespace fw {

void registerComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  // Engine and game component classes arrive with their subsystems.
  registerAudioComponents();
  registerUiComponents();
  registerRenderComponents();
  registerPhysicsComponents();
}

}  // namespace fw
