#pragma once
// One live particle of a ParticleSystem. Position and velocity are in world
// space, or in the emitter's space for a local-space system.
#include <glm/glm.hpp>

#include "engine/math/Color.h"

namespace fw {

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0.0f;        // seconds lived
  float lifetime = 1.0f;   // seconds it lives in all
  float startSize = 1.0f;  // metres across
  Color startColor = Color::white();

  float normalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

}  // namespace fw
