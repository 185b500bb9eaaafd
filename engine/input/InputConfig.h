#pragma once
// The named axes and buttons the game polls, read from content/input.json.
//
// File shape (every field but "name" is optional; unknown fields are errors so
// a misspelt field never goes unnoticed; "comment" is allowed anywhere):
//   {
//     "axes": [
//       { "name": "Horizontal",
//         "positive": "right", "negative": "left",          // SDL key names, lower-cased
//         "altPositive": "d", "altNegative": "a",
//         "gamepad": [ { "axis": "leftx", "invert": false, "deadZone": 0.19 } ],
//         "mouse": "x",                                     // "x", "y" or "wheel": frame delta × sensitivity
//         "gravity": 3, "sensitivity": 3, "dead": 0.001, "snap": true }
//     ],
//     "buttons": [
//       { "name": "Alpha2", "keys": ["2"], "gamepadButtons": ["rightshoulder"],
//         "gamepadAxes": [ { "axis": "righttrigger", "above": 0.5 } ] }   // or "below": -0.5
//     ]
//   }
// Keys: gravity and sensitivity are units per second at which a key-driven
// value falls back to 0 / moves toward ±1; snap jumps to 0 first when the
// opposite key is pressed. A gamepad binding's dead zone defaults to the axis's
// "dead". Several gamepad bindings of one axis are summed (right trigger minus
// left trigger) and clamped to -1..1.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/GamepadAxis.h"
#include "engine/input/GamepadButton.h"
#include "engine/input/KeyCode.h"

namespace fw {

class InputConfig {
 public:
  enum class MouseAxis { None, X, Y, Wheel };

  struct GamepadAxisBinding {
    GamepadAxis axis = GamepadAxis::Invalid;
    bool invert = false;
    float deadZone = 0.0f;  // 0..1 of the stick's travel
    // 0: both sides of the pad axis count; +1 / -1: only that side of its
    // value (after the dead zone, before invert), so one stick can drive the
    // two sides of a named axis from two different pad axes (players' own
    // bindings: steer left on one stick, steer right on another).
    int side = 0;
  };

  struct Axis {
    std::string name;
    std::vector<KeyCode> positiveKeys;  // main key first, then the alternate
    std::vector<KeyCode> negativeKeys;
    std::vector<GamepadAxisBinding> gamepad;
    MouseAxis mouse = MouseAxis::None;
    float gravity = 3.0f;      // per second
    float sensitivity = 3.0f;  // per second for keys; scale of the mouse delta
    float dead = 0.001f;       // default gamepad dead zone
    bool snap = false;
  };

  // A gamepad axis acting as a button: held while value ≥ threshold (above)
  // or value ≤ threshold (below).
  struct GamepadAxisThreshold {
    GamepadAxis axis = GamepadAxis::Invalid;
    float threshold = 0.5f;
    bool above = true;
  };

  struct Button {
    std::string name;
    std::vector<KeyCode> keys;
    std::vector<GamepadButton> gamepadButtons;
    std::vector<GamepadAxisThreshold> gamepadAxes;
    std::vector<int> mouseButtons;  // Mouse's numbering: 0 left, 1 right, 2 middle, 3 and 4 side buttons
  };

  struct LoadResult;

  // Never throws: every fault (missing file, bad JSON, bad entry) comes back
  // as `error`, e.g. `content/input.json: axes[3] "Vertical": unknown key "lefft"`.
  static LoadResult load(const std::string& path);
  static LoadResult parse(std::string_view jsonText, std::string_view source = "input.json");

  const std::vector<Axis>& axes() const { return axes_; }
  const std::vector<Button>& buttons() const { return buttons_; }
  const Axis* findAxis(std::string_view name) const;
  const Button* findButton(std::string_view name) const;
  // Replaces a named button's keys and pad buttons (its pad axes stay), for
  // players' own bindings; false for a name the configuration does not have.
  bool setButtonBindings(std::string_view name, std::vector<KeyCode> keys, std::vector<GamepadButton> pads);

  // Building a configuration in code (tests, tools). A name already present is
  // replaced.
  void addAxis(Axis axis);
  void addButton(Button button);

 private:
  std::vector<Axis> axes_;
  std::vector<Button> buttons_;
};

struct InputConfig::LoadResult {
  std::optional<InputConfig> config;
  std::string error;  // empty on success; names the file and the entry otherwise
  bool ok() const { return config.has_value(); }
};

}  // namespace fw
