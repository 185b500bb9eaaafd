#pragma once
// A vector that is either computed by the engine or set explicitly (by code
// or scene data). Rigidbody's centre of mass and inertia tensor use it: both
// follow the colliders until set, and keep the set value from then on.
#include <glm/glm.hpp>

#include "engine/reflect/FieldTraits.h"

namespace fw {

struct ExplicitVec3 {
  glm::vec3 value{0.0f};
  bool isSet = false;
};

// In scene files: an array of 3 numbers; giving it marks the value as set.
template <>
struct FieldTraits<ExplicitVec3> : ValueFieldTraits<ExplicitVec3> {
  static const char* name() { return "vec3"; }
  static void read(ExplicitVec3& v, const nlohmann::json& j, FieldContext& ctx) {
    detail::readFloats(&v.value.x, 3, j, ctx, "an array of 3 numbers");
    v.isSet = true;
  }
};

}  // namespace fw
