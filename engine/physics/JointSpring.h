#pragma once
// A wheel's suspension spring. Each member is its own field, so rewriting the
// spring constant leaves the damper and the target position as they were.
// In scene files: {"spring": 35000, "damper": 4500, "targetPosition": 0.5},
// any keys left out keep their defaults.
#include <string>

#include "engine/reflect/FieldTraits.h"

namespace fw {

struct JointSpring {
  float spring = 35000.0f;      // N/m
  float damper = 4500.0f;       // N·s/m
  float targetPosition = 0.5f;  // rest point along the travel: 1 fully extended, 0 fully compressed
};

template <>
struct FieldTraits<JointSpring> : ValueFieldTraits<JointSpring> {
  static const char* name() { return "spring"; }
  static void read(JointSpring& v, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object()) ctx.fail("an object with spring, damper and targetPosition");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      float* target = key == "spring"           ? &v.spring
                      : key == "damper"         ? &v.damper
                      : key == "targetPosition" ? &v.targetPosition
                                                : nullptr;
      if (!target) ctx.fail("spring, damper or targetPosition (not \"" + key + "\")");
      if (!it->is_number()) ctx.fail("a number for " + key);
      *target = it->get<float>();
    }
  }
};

}  // namespace fw
