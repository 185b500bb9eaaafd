#pragma once
// A number of particles emitted at once, `time` seconds into each cycle of
// a particle system, repeated `cycles` times `interval` seconds apart.
// In scene files: {"time": 0, "count": 30, "cycles": 1, "interval": 0.1}.
namespace fw {

struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
  int cycles = 1;
  float interval = 0.01f;

  bool operator==(const ParticleBurst&) const = default;
};

}  // namespace fw
