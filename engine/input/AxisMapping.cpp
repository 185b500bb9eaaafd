/*
 * Computes the eased and the raw value of each configured axis once per frame. The constructor
 * maps names to slots that run parallel to the configuration's axes, update refills those slots,
 * and find points into them. Only the eased key part carries over between frames; pad and mouse
 * parts are computed afresh.
 */
#include "engine/input/AxisMapping.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Gamepads.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"

namespace fw {

namespace {

// Lands exactly on the target instead of overshooting: 0.9 towards 1 with a step of 0.25 gives 1.
float moveTowards(float value, float target, float maxStep) {
  if (std::fabs(target - value) <= maxStep) return target;
  return value + (target > value ? maxStep : -maxStep);
}

// Larger magnitude wins; ties keep the earlier candidate.
float largest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

float applyDeadZone(float v, float deadZone) {
  float magnitude = std::fabs(v);
  if (magnitude <= deadZone) return 0.0f;
  // Rescales the rest of the travel so output grows from 0 at the edge of the dead zone: with 0.2,
  // an input of 0.6 gives 0.4 / 0.8 = 0.5.
  float scaled = std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone));
  return v < 0.0f ? -scaled : scaled;
}

bool anyHeld(const std::vector<KeyCode>& keys, const Keyboard& keyboard) {
  return std::any_of(keys.begin(), keys.end(), [&](KeyCode key) { return keyboard.held(key); });
}

}  // namespace

AxisMapping::AxisMapping(const InputConfig& config) : config_(config) {
  // When two axes share a name, the later one wins the lookup.
  for (std::size_t i = 0; i < config_.axes().size(); ++i) index_[config_.axes()[i].name] = static_cast<int>(i);
  states_.resize(config_.axes().size());
}

float AxisMapping::padValue(const InputConfig::Axis& axis, const Gamepads& pads) {
  float best = 0.0f;
  for (const auto& [id, pad] : pads.pads()) {
    float sum = 0.0f;
    for (const auto& binding : axis.gamepad) {
      int index = static_cast<int>(binding.axis);
      if (index < 0 || index >= kGamepadAxisCount) continue;
      float v = applyDeadZone(pad.axes[static_cast<std::size_t>(index)], binding.deadZone);
      // The side is chosen before inversion, so an inverted positive-side binding turns 0.4 into
      // -0.4 and still ignores -0.4.
      if (binding.side > 0) v = std::max(v, 0.0f);
      if (binding.side < 0) v = std::min(v, 0.0f);
      sum += binding.invert ? -v : v;
    }
    best = largest(best, std::clamp(sum, -1.0f, 1.0f));
  }
  return best;
}

void AxisMapping::update(const Keyboard& keys, const Mouse& mouse, const Gamepads& pads, float dt) {
  const auto& axes = config_.axes();
  for (std::size_t i = 0; i < axes.size() && i < states_.size(); ++i) {
    const InputConfig::Axis& axis = axes[i];
    State& state = states_[i];

    float target = 0.0f;
    if (anyHeld(axis.positiveKeys, keys)) target += 1.0f;
    if (anyHeld(axis.negativeKeys, keys)) target -= 1.0f;
    if (target != 0.0f) {
      // With keyValue -0.6, target 1 and a step of 0.3, snapping gives 0.3 this frame; without it
      // the axis would still read -0.3.
      if (axis.snap && state.keyValue * target < 0.0f) state.keyValue = 0.0f;
      state.keyValue = moveTowards(state.keyValue, target, axis.sensitivity * dt);
    } else {
      state.keyValue = moveTowards(state.keyValue, 0.0f, axis.gravity * dt);
    }

    float pad = padValue(axis, pads);
    float fromMouse = 0.0f;
    switch (axis.mouse) {
      case InputConfig::MouseAxis::X: fromMouse = mouse.delta().x * axis.sensitivity; break;
      case InputConfig::MouseAxis::Y: fromMouse = mouse.delta().y * axis.sensitivity; break;
      case InputConfig::MouseAxis::Wheel: fromMouse = mouse.scrollDelta().y * axis.sensitivity; break;
      case InputConfig::MouseAxis::None: break;
    }
    // The mouse part is not clamped, so the result can leave -1..1.
    state.value = largest(largest(state.keyValue, pad), fromMouse);
    state.raw = largest(largest(target, pad), fromMouse);
  }
}

const AxisMapping::State* AxisMapping::find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &states_[static_cast<std::size_t>(it->second)];
}

}  // namespace fw
