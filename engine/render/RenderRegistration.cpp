/*
 * Fills the shared TypeRegistry instance with the renderer's component classes, each under a
 * string key equal to its class name. The strings are separate from the classes, so renaming a
 * class leaves its key unchanged.
 */
#include "engine/render/RenderRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/Skybox.h"

namespace fw {

void registerRenderComponents() {
  TypeRegistry& registry = TypeRegistry::instance();
  registry.add<Camera>("Camera");
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<Light>("Light");
  registry.add<ParticleSystem>("ParticleSystem");
  registry.add<Skybox>("Skybox");
  registry.add<RenderEnvironment>("RenderEnvironment");
}

}  // namespace fw
