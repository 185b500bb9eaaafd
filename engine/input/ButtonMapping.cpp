/*
 * Folds the key, mouse and pad bindings of each configured button into one PressState. bindingHeld
 * samples the bindings, and update compares the result with the held flag left from the previous
 * frame to derive the down and up edges. That flag is the only history kept, so update has to run
 * once per frame.
 */
#include "engine/input/ButtonMapping.h"

#include "engine/input/Gamepads.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"

namespace fw {

ButtonMapping::ButtonMapping(const InputConfig& config) : config_(config) {
  for (std::size_t i = 0; i < config_.buttons().size(); ++i) index_[config_.buttons()[i].name] = static_cast<int>(i);
  states_.resize(config_.buttons().size());
}

void ButtonMapping::beginFrame() {
  for (PressState& state : states_) state.clearEdges();
}

// Only ever sets pressedNow to true, so the caller must pass it in as false. There is no early
// return once held is true, because a later binding may still report a press.
bool ButtonMapping::bindingHeld(const InputConfig::Button& button, const Keyboard& keys, const Mouse& mouse,
                                const Gamepads& pads, bool& pressedNow) {
  bool held = false;
  for (KeyCode key : button.keys) {
    const PressState* state = keys.find(key);
    if (state == nullptr) continue;
    held = held || state->held;
    pressedNow = pressedNow || state->down;
  }
  for (int index : button.mouseButtons) {
    if (!Mouse::validButton(index)) continue;
    const PressState& state = mouse.state(index);
    held = held || state.held;
    pressedNow = pressedNow || state.down;
  }
  for (const auto& [id, pad] : pads.pads()) {
    for (GamepadButton b : button.gamepadButtons) {
      int index = static_cast<int>(b);
      if (index < 0 || index >= kGamepadButtonCount) continue;
      held = held || pad.held[static_cast<std::size_t>(index)];
      pressedNow = pressedNow || pad.pressedNow[static_cast<std::size_t>(index)];
    }
    // Axes feed held only; their press edge comes from update seeing held change. With above false
    // and a threshold of -0.5, a reading of -0.7 holds the button.
    for (const auto& threshold : button.gamepadAxes) {
      int index = static_cast<int>(threshold.axis);
      if (index < 0 || index >= kGamepadAxisCount) continue;
      float v = pad.axes[static_cast<std::size_t>(index)];
      held = held || (threshold.above ? v >= threshold.threshold : v <= threshold.threshold);
    }
  }
  return held;
}

void ButtonMapping::update(const Keyboard& keys, const Mouse& mouse, const Gamepads& pads) {
  const auto& buttons = config_.buttons();
  for (std::size_t i = 0; i < buttons.size() && i < states_.size(); ++i) {
    PressState& state = states_[i];
    bool pressedNow = false;
    bool heldNow = bindingHeld(buttons[i], keys, mouse, pads, pressedNow);
    bool wasHeld = state.held;
    state.down = !wasHeld && (heldNow || pressedNow);
    // The second half ends a tap in the frame it began. If one key is released while another goes
    // down in the same frame, heldNow stays true and neither edge fires.
    state.up = (wasHeld && !heldNow) || (state.down && !heldNow);
    state.held = heldNow;
  }
}

const PressState* ButtonMapping::find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &states_[static_cast<std::size_t>(it->second)];
}

}  // namespace fw
