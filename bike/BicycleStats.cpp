#include "bike/BicycleStats.h"

#include <algorithm>

#include "bike/bicycle_code.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace fw {

namespace {

// Ranges that map onto an empty and a full bar.
constexpr float kLightestKg = 100.0f, kHeaviestKg = 400.0f;
constexpr float kNoTravelM = 0.0f, kLongTravelM = 0.35f;
constexpr float kStiffSpring = 60000.0f;  // N/m: at or above, the travel counts half
constexpr float kNarrowSteerDeg = 5.0f, kWideSteerDeg = 40.0f;
constexpr float kNoGrip = 0.0f, kFullGrip = 2.0f;  // sideways extremum value x stiffness

float unit(float v, float lo, float hi) { return std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f); }

}  // namespace

BicycleStats BicycleStats::fromTemplate(const GameObject& bicycleRoot) {
  BicycleStats s;
  if (const Rigidbody* body = bicycleRoot.getComponent<Rigidbody>()) s.weight = unit(body->mass, kLightestKg, kHeaviestKg);
  const std::vector<WheelCollider*> wheels = bicycleRoot.getComponentsInChildren<WheelCollider>(true);
  if (!wheels.empty()) {
    float suspension = 0.0f, grip = 0.0f;
    for (const WheelCollider* w : wheels) {
      const float softness = 1.0f - 0.5f * std::clamp(w->suspensionSpring.spring / kStiffSpring, 0.0f, 1.0f);
      suspension += unit(w->suspensionDistance, kNoTravelM, kLongTravelM) * softness;
      grip += unit(w->sidewaysFriction.extremumValue * w->sidewaysFriction.stiffness, kNoGrip, kFullGrip);
    }
    s.suspension = suspension / static_cast<float>(wheels.size());
    s.grip = grip / static_cast<float>(wheels.size());
  }
  if (const bicycle_code* code = bicycleRoot.getComponent<bicycle_code>()) {
    s.handling = unit(code->wheelbarRestrictCurve.evaluate(0.0f), kNarrowSteerDeg, kWideSteerDeg);
  }
  return s;
}

}  // namespace fw
