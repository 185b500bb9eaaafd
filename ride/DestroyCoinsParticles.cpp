/*
 * Removes its object in two timed steps; invoke finds DestroyParticles by name, so the string must
 * match the one in describe.
 */
#include "ride/DestroyCoinsParticles.h"

#include "engine/core/World.h"

namespace fw {

void DestroyCoinsParticles::onEnable() { invoke("DestroyParticles", kFirstDelay); }

void DestroyCoinsParticles::DestroyParticles() { destroy(gameObject(), kDestroyDelay); }

void DestroyCoinsParticles::describe(Reflect<DestroyCoinsParticles>& r) {
  r.method("DestroyParticles", &DestroyCoinsParticles::DestroyParticles);
}

}  // namespace fw
