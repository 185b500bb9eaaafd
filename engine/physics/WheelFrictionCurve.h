#pragma once
// Tyre grip as a function of slip: rises from 0 to (extremumSlip,
// extremumValue), eases to (asymptoteSlip, asymptoteValue) and stays there.
// The value is a friction coefficient: force = value × stiffness × load.
// In scene files: {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip":
// 0.8, "asymptoteValue": 0.5, "stiffness": 1}; keys left out stay as they were.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/reflect/FieldTraits.h"

namespace fw {

struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;  // multiplier; 0 is no grip at all

  // Coefficient for a slip of either sign (without the stiffness).
  float evaluate(float slip) const {
    float s = std::fabs(slip);
    if (!(s >= 0.0f)) return 0.0f;  // NaN
    if (extremumSlip <= 0.0f) return s > 0.0f ? extremumValue : 0.0f;
    if (s <= extremumSlip) {
      float t = s / extremumSlip;
      return extremumValue * t * (2.0f - t);  // steepest at zero slip, flat at the extremum
    }
    if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
    float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
  }
};

template <>
struct FieldTraits<WheelFrictionCurve> : ValueFieldTraits<WheelFrictionCurve> {
  static const char* name() { return "friction curve"; }
  static void read(WheelFrictionCurve& v, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object())
      ctx.fail("an object with extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      float* target = key == "extremumSlip"     ? &v.extremumSlip
                      : key == "extremumValue"  ? &v.extremumValue
                      : key == "asymptoteSlip"  ? &v.asymptoteSlip
                      : key == "asymptoteValue" ? &v.asymptoteValue
                      : key == "stiffness"      ? &v.stiffness
                                                : nullptr;
      if (!target)
        ctx.fail("extremumSlip, extremumValue, asymptoteSlip, asymptoteValue or stiffness (not \"" + key + "\")");
      if (!it->is_number()) ctx.fail("a number for " + key);
      *target = it->get<float>();
    }
  }
};

}  // namespace fw
