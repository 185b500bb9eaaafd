/*
 * Sums the colliders as if the whole body weighed 1 kg, then lets resolve() scale by the real mass
 * and apply explicit settings. Because the per-kg values are returned too, resolve() can run again
 * after a settings change without visiting the shapes.
 */
#include "engine/physics/MassProperties.h"

#include <btBulletCollisionCommon.h>

namespace fw {

namespace {

constexpr float kEmptyInertiaPerKg = 0.1f;   // kg·m² per kg: a 1 m ball
constexpr float kMinInertiaPerKg = 1.0e-6f;  // kg·m² per kg; keeps thin shapes turnable

}  // namespace

MassProperties MassProperties::compute(const std::vector<MassPart>& parts, const MassSettings& settings) {
  if (parts.empty()) return resolve(glm::vec3(0.0f), glm::vec3(kEmptyInertiaPerKg), settings);
  float volume = 0.0f;
  for (const MassPart& p : parts) volume += p.volume;
  const float n = static_cast<float>(parts.size());
  // Shares add up to 1: volumes 1 and 3 give 0.25 and 0.75, and three parts without volume get a
  // third each.
  auto share = [&](const MassPart& p) { return volume > 0.0f ? p.volume / volume : 1.0f / n; };
  glm::vec3 center(0.0f);
  for (const MassPart& p : parts) center += share(p) * p.position;
  glm::mat3 tensor(0.0f);
  for (const MassPart& p : parts) {
    float m = share(p);
    btVector3 local(0.0f, 0.0f, 0.0f);
    if (p.shape) p.shape->calculateLocalInertia(m, local);
    glm::mat3 r = glm::mat3_cast(p.rotation);
    glm::mat3 own = r * glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0), glm::vec3(0, 0, local.z())) *
                    glm::transpose(r);
    glm::vec3 d = p.position - center;
    // Two equal point parts at x = -1 and x = 1 each add 0.5 to the y and z moments and nothing to
    // x, giving (0, 1, 1) before the floor below.
    tensor += own + m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
  }
  glm::vec3 perKg = glm::max(glm::vec3(tensor[0][0], tensor[1][1], tensor[2][2]), glm::vec3(kMinInertiaPerKg));
  return resolve(center, perKg, settings);
}

MassProperties MassProperties::resolve(const glm::vec3& shapeCenterOfMass, const glm::vec3& shapeInertiaPerKg,
                                       const MassSettings& settings) {
  MassProperties out;
  out.mass = settings.mass;
  out.shapeCenterOfMass = shapeCenterOfMass;
  out.shapeInertiaPerKg = shapeInertiaPerKg;
  out.centerOfMass = settings.centerOfMass.isSet ? settings.centerOfMass.value : shapeCenterOfMass;
  // An explicit tensor is taken as it stands, not multiplied by the mass.
  out.inertia = settings.inertiaTensor.isSet ? settings.inertiaTensor.value : shapeInertiaPerKg * settings.mass;
  return out;
}

}  // namespace fw
