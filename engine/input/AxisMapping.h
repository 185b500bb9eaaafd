#pragma once
// The named axes of an InputConfig, composed once per frame from the keys,
// the pads and the mouse.
//
// Keys ease toward ±1 by sensitivity·dt and fall back to 0 by gravity·dt
// when none is held (snap: jump to 0 first when the opposite key is
// pressed); pad axes are raw with their dead zone, several bindings summed
// and clamped to -1..1, the strongest pad winning; mouse axes are the frame's
// delta × sensitivity. The axis reads the input of largest magnitude; the
// raw value reads the keys as -1/0/1 without easing.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputConfig.h"

namespace fw {

class Gamepads;
class Keyboard;
class Mouse;

class AxisMapping {
 public:
  struct State {
    float keyValue = 0.0f;  // eased keyboard part
    float value = 0.0f;
    float raw = 0.0f;
  };

  // `config` must outlive the mapping.
  explicit AxisMapping(const InputConfig& config);

  // `dt`: the frame's real time in seconds, finite and ≥ 0.
  void update(const Keyboard& keys, const Mouse& mouse, const Gamepads& pads, float dt);

  // Null for a name the configuration does not have.
  const State* find(std::string_view name) const;
  bool has(std::string_view name) const { return index_.find(name) != index_.end(); }

  // The pad part of `axis`: its bindings with their dead zones, summed and
  // clamped to -1..1, on the pad that gives the largest magnitude.
  static float padValue(const InputConfig::Axis& axis, const Gamepads& pads);

 private:
  const InputConfig& config_;
  std::map<std::string, int, std::less<>> index_;
  std::vector<State> states_;
};

}  // namespace fw
