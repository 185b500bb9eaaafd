#pragma once
// Adds the engine's frame systems (physics, animation, rendering, UI, audio)
// to a World, in the order their steps must run. The program and the test
// fixture both call this, so tests run the same frame as the game.
namespace fw {

class World;

struct EngineSystemsOptions {
  bool headless = true;  // null renderer and null audio device
};

void installEngineSystems(World& world, const EngineSystemsOptions& options);

}  // namespace fw
