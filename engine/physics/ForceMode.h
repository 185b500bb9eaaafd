#pragma once
// How Rigidbody::addForce and friends read their vector.
namespace fw {

enum class ForceMode {
  Force,           // N (or N·m), acting over the next physics step: depends on mass
  Acceleration,    // m/s² (or rad/s²) over the next step, whatever the mass
  Impulse,         // N·s (or N·m·s), an instant change of momentum
  VelocityChange,  // m/s (or rad/s), an instant change of velocity, whatever the mass
};

}  // namespace fw
