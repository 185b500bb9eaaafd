#pragma once
// Registers the bicycle kit's component classes (the bicycle, its rider, its
// controls, cameras and sounds) with the type registry and defines the
// kit's physics layers; called once at start-up.
namespace fw {
void registerBikeComponents();
}
