#pragma once
// The four stat bars of a bicycle (0..1 each), computed from its template's
// physics so the shop never shows a number typed in by hand:
//   weight      from the body's mass (more is heavier);
//   suspension  from the wheels' travel and spring (more travel, softer
//               spring: more suspension);
//   handling    from the steering limit at walking pace;
//   grip        from the tyres' sideways friction.
// A template without a body or wheels reads 0 on what it lacks.
#include "engine/core/GameObject.h"

namespace fw {

struct BicycleStats {
  float weight = 0.0f;
  float suspension = 0.0f;
  float handling = 0.0f;
  float grip = 0.0f;

  static BicycleStats fromTemplate(const GameObject& bicycleRoot);
};

}  // namespace fw
