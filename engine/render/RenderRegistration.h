#pragma once
// Registers the renderer's components by name for scene files:
// Camera, MeshRenderer, Light, ParticleSystem, Skybox, RenderEnvironment.
namespace fw {

void registerRenderComponents();

}  // namespace fw
