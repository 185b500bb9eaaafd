#pragma once
// Registers the physics components by name for scene files and bindings.
namespace fw {

void registerPhysicsComponents();

}  // namespace fw
