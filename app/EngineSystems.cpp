#include "app/EngineSystems.h"

#include <memory>
#include <string>

#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace fw {

void installEngineSystems(World& world, const EngineSystemsOptions& options) {
  (void)world;
  (void)options;
  // Each subsystem adds its WorldSystem here, in frame order.
  // Physics first: its animate sets interpolated body poses before animators,
  // lateUpdate and rendering read them (headless runs simulate the same).
  world.addSystem(std::make_unique<PhysicsWorld>());
  // Animation (step 6, after physics has set this frame's body poses):
  // state machines, pose, IK pass and solve, animation events.
  world.addSystem(std::make_unique<AnimationSystem>());
  // Audio: its endFrame pushes source and listener poses as they end the frame.
  world.addSystem(std::make_unique<AudioSystem>(options.headless));
  // Rendering: GL into the window when there is one with a GL context, the
  // null backend otherwise (same components, nothing drawn, no GL calls).
  {
    std::unique_ptr<Renderer> renderer;
    SdlPlatform* platform = options.headless ? nullptr : world.system<SdlPlatform>();
    if (platform != nullptr && platform->glContext() != nullptr) {
      std::string why;
      renderer = Renderer::createGl(*platform, why);
      if (!renderer) Log::error("RENDER", str("cannot start the GL renderer (", why, "); nothing is drawn"));
    }
    world.addSystem(renderer ? std::move(renderer) : Renderer::createHeadless());
  }
  // UI: canvases after the 3D scene, GUI labels after onGUI (it joins the
  // window's drawer chain itself); the null backend when headless.
  world.addSystem(UiSystem::create(options.headless));
}

}  // namespace fw
