#pragma once
// Registers the animation components (Animator) with the type registry.
namespace fw {

void registerAnimationComponents();

}  // namespace fw
