#pragma once
// A platform service that takes part in the frame: scene loading, input,
// physics, animation, rendering, audio. The World calls every system at its step of the frame, in
// the order the systems were added.
namespace fw {

class World;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual const char* systemName() const = 0;
  // Step 1: platform events and this frame's input state.
  virtual void beginFrame(World& /*world*/, float /*unscaledDeltaTime*/) {}
  // Step 3, after every fixedUpdate: one physics step and its contact callbacks.
  virtual void fixedStep(World& /*world*/, float /*fixedDeltaTime*/) {}
  // Step 6: animators, IK, animation events.
  virtual void animate(World& /*world*/, float /*deltaTime*/) {}
  // Step 8: draw the world and the UI (before onGUI) and present (after onGUI).
  virtual void render(World& /*world*/) {}
  virtual void present(World& /*world*/) {}
  // Step 9, after destroys. The scene manager, the first system, swaps a
  // finished load in here, so the systems after it see the new scene.
  virtual void endFrame(World& /*world*/) {}
};

}  // namespace fw
