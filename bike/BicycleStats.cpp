/*
 * Turns the physics parts of a bicycle into four bar values between 0 and 1. fromTemplate looks up
 * the body, the steering code and both wheels, reports what is absent in a single log entry, then
 * fills each bar only when the parts it reads exist. A skipped bar keeps the 0 it was initialised
 * with. Each bar goes through the same linear map and clamp, so tuning a bar means changing its
 * range constants.
 */
#include "bike/BicycleStats.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bike/bicycle_code.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace fw {

namespace {

// Ranges that map a setting to an empty (0) and a full (1) bar.
constexpr float kLightKg = 150.0f;
constexpr float kHeavyKg = 350.0f;
constexpr float kFullTravelM = 0.25f;
constexpr float kSoftSpringNpm = 20000.0f;
constexpr float kHardSpringNpm = 80000.0f;
constexpr float kFullSteerDeg = 30.0f;
constexpr float kSteerSampleKmh[] = {5.0f, 15.0f, 25.0f, 35.0f};
constexpr float kLowGrip = 0.5f;
constexpr float kHighGrip = 1.5f;
constexpr float kSidewaysShare = 0.7f;

// Linear map from empty..full to 0..1; full must differ from empty. NaN is caught first because
// clamp would let it through. Example: 200 kg on 150..350 gives 50 / 200 = 0.25.
float unit(float value, float empty, float full) {
  if (!std::isfinite(value)) return 0.0f;
  return std::clamp((value - empty) / (full - empty), 0.0f, 1.0f);
}

WheelCollider* wheel(const GameObject& root, const char* name) {
  Transform* t = root.transform()->find(name);
  return t ? t->gameObject()->getComponent<WheelCollider>() : nullptr;
}

float peakGrip(const WheelFrictionCurve& curve) {
  return std::max(curve.extremumValue, curve.asymptoteValue) * curve.stiffness;
}

}  // namespace

BicycleStats BicycleStats::fromTemplate(const GameObject& bicycleRoot) {
  BicycleStats stats;
  std::string missing;
  const Rigidbody* body = bicycleRoot.getComponent<Rigidbody>();
  const bicycle_code* code = bicycleRoot.getComponent<bicycle_code>();
  const WheelCollider* front = wheel(bicycleRoot, "coll_front_wheel");
  const WheelCollider* rear = wheel(bicycleRoot, "coll_rear_wheel");
  if (!body) missing += " Rigidbody";
  if (!code) missing += " bicycle_code";
  if (!front) missing += " coll_front_wheel";
  if (!rear) missing += " coll_rear_wheel";
  if (!missing.empty())
    Log::error("CONFIG", str("bicycle \"", bicycleRoot.name(), "\" has no", missing, "; its stat bars read 0 there"));

  // Needs both wheels, since a sum with one left out would show a bicycle lighter than it is.
  if (body && front && rear) stats.weight = unit(body->mass + front->mass + rear->mass, kLightKg, kHeavyKg);

  if (front && rear) {
    float travel = unit(0.5f * (front->suspensionDistance + rear->suspensionDistance), 0.0f, kFullTravelM);
    float spring = 0.5f * (front->suspensionSpring.spring + rear->suspensionSpring.spring);
    float softness = 1.0f - unit(spring, kSoftSpringNpm, kHardSpringNpm);
    // Softness scales only half of the travel share, so the hardest springs still leave half of
    // it. Example: 0.2 m of travel gives 0.8 and 50000 N/m gives softness 0.5, so the bar reads
    // 0.8 * 0.75 = 0.6.
    stats.suspension = travel * (0.5f + 0.5f * softness);

    auto wheelGrip = [](const WheelCollider& w) {
      return kSidewaysShare * peakGrip(w.sidewaysFriction) + (1.0f - kSidewaysShare) * peakGrip(w.forwardFriction);
    };
    stats.grip = unit(0.5f * (wheelGrip(*front) + wheelGrip(*rear)), kLowGrip, kHighGrip);
  }

  if (code) {
    float sum = 0.0f;
    for (float kmh : kSteerSampleKmh) sum += code->wheelbarRestrictCurve.evaluate(kmh);
    stats.handling = unit(sum / static_cast<float>(std::size(kSteerSampleKmh)), 0.0f, kFullSteerDeg);
  }
  return stats;
}

}  // namespace fw
