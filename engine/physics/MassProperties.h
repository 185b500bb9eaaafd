#pragma once
// A body's mass, inertia and centre of mass from its solid colliders and its
// own settings: a pure function, nothing here touches a body (physics layer
// only: includes Bullet, which knows each shape's inertia).
//
// The colliders share the body's mass by volume (equally when none has a
// volume); each adds its own inertia, turned into the body axes, and its
// parallel-axis term about the common centre. Only the diagonal of the summed
// tensor is kept, as Bullet's bodies have principal moments along their axes.
// A body with no solid collider weighs like a 1 m ball at its origin.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/ExplicitVec3.h"

class btCollisionShape;

namespace fw {

// One solid collider of the body.
struct MassPart {
  const btCollisionShape* shape = nullptr;
  float volume = 0.0f;                         // m³
  glm::vec3 position{0.0f};                    // m, shape origin in the body frame
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // shape axes in the body frame
};

// The body's own settings; a set value wins over the one the colliders give.
struct MassSettings {
  float mass = 1.0f;  // kg, already checked
  ExplicitVec3 centerOfMass;
  ExplicitVec3 inertiaTensor;
};

struct MassProperties {
  float mass = 1.0f;             // kg
  glm::vec3 inertia{0.1f};       // kg·m², principal moments along the body axes
  glm::vec3 centerOfMass{0.0f};  // m, offset from the object origin in the body frame
  // What the colliders alone give, before the settings: kept by the body so
  // that a setting cleared later falls back to them.
  glm::vec3 shapeCenterOfMass{0.0f};  // m
  glm::vec3 shapeInertiaPerKg{0.1f};  // kg·m² per kg of body mass

  // From the colliders and the settings.
  static MassProperties compute(const std::vector<MassPart>& parts, const MassSettings& settings);
  // From values the colliders gave earlier and the settings as they are now.
  static MassProperties resolve(const glm::vec3& shapeCenterOfMass, const glm::vec3& shapeInertiaPerKg,
                                const MassSettings& settings);
};

}  // namespace fw
