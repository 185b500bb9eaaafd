#pragma once
// Players' own bindings of the ride's controls, kept in the preference store
// over content/input.json.
//
// The controls (actions()) are the two sides of the steering and pedal axes
// (steer left / right, pedal / front brake: their keys and the pad stick or
// trigger that drives each side) and the ride's buttons (their keys, pad
// buttons or stick directions, and mouse buttons). Rebinding a control to a
// key, pad button, stick direction or mouse button replaces that kind of
// binding of the control with the one input and takes it away from every
// other ride control that had it, saying which (the conflict, resolved). The
// menu's own buttons (Submit, Cancel, Ui*) keep input.json's bindings, so the
// menu always stays usable. reset() puts every control back to input.json
// and forgets the stored bindings.
//
// Stored forms (PrefKeys::kBindingPrefix / kAxisBindingPrefix + the name):
//   button  "keys=<key>,..;pads=<pad button>,..[;sticks=<pad axis><+|->,..][;mouse=<mouse button>,..]"
//   axis    "pos=<key>,..;neg=<key>,..;padpos=<pad axis><+|->,..;padneg=<pad axis><+|->,.."
// with SDL key names, SDL game-controller names and right/middle/x1/x2 for
// the mouse; "leftx-" is the left stick pushed left, "righttrigger+" the
// right trigger pressed. A button without "sticks=" keeps input.json's stick
// directions.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/GamepadAxis.h"
#include "engine/input/GamepadButton.h"
#include "engine/input/InputConfig.h"
#include "engine/input/KeyCode.h"

namespace fw {

class Input;

class ControlBindings {
 public:
  struct Action {
    const char* name;   // the button's or the axis's name in input.json
    const char* label;  // what it does
    int side = 0;       // 0: a button; +1 / -1: that side of the axis `name`
  };
  static const std::vector<Action>& actions();

  // A pad axis pushed to one side: +1 right / down / a pressed trigger, -1 left / up.
  struct PadPush {
    GamepadAxis axis = GamepadAxis::Invalid;
    int side = 1;
    bool operator==(const PadPush&) const = default;
  };

  // What one rebinding did: `taken` names the other controls that gave the
  // input up ("" when none); `refused` says why nothing was bound ("" when bound).
  struct Outcome {
    std::string taken;
    std::string refused;
    bool bound() const { return refused.empty(); }
  };

  // "keys=space,b;pads=a;sticks=;mouse=" for this button.
  static std::string format(const InputConfig::Button& button);
  // "pos=right,d;neg=left,a;padpos=leftx+;padneg=leftx-" for this axis.
  static std::string formatAxis(const InputConfig::Axis& axis);
  // Over `button` (the binding the text replaces): false (with `why`) when a
  // name is no key, pad button, pad axis or bindable mouse button, or the
  // text is not in that form; `button` is then unchanged.
  static bool parse(std::string_view text, InputConfig::Button& button, std::string& why);
  static bool parseAxis(std::string_view text, InputConfig::Axis& axis, std::string& why);

  // At start: every stored binding that reads is put into `input`; a bad one
  // is logged and input.json's binding kept.
  static void applyStored(Input& input);

  // Binds control (`action`, `side`) to the input and stores what changed.
  static Outcome bind(Input& input, const Action& action, KeyCode key);
  static Outcome bind(Input& input, const Action& action, GamepadButton button);
  static Outcome bind(Input& input, const Action& action, PadPush push);
  static Outcome bindMouse(Input& input, const Action& action, int mouseButton);

  // The same by name for a button (side 0) or a side of an axis; answers
  // the other controls the input was taken from.
  static std::string bindKey(Input& input, const std::string& action, KeyCode key, int side = 0);
  static std::string bindPad(Input& input, const std::string& action, GamepadButton button);

  // Every control back to `defaults` (input.json), stored bindings forgotten.
  static void reset(Input& input, const InputConfig& defaults);
  // "space / pad a" for a button, "left, a / pad left stick left" for a side of an axis.
  static std::string describe(const Input& input, const std::string& action, int side = 0);

  // The pad axis pushes that drive one side of `axis` (+1 / -1).
  static std::vector<PadPush> padSide(const InputConfig::Axis& axis, int side);
  // `axis` with the pushes of one side replaced; dead zones are kept per pad
  // axis (else the side's first binding's, else the axis's own).
  static InputConfig::Axis withPadSide(const InputConfig::Axis& axis, int side, const std::vector<PadPush>& pushes);
  // "left stick left", "right trigger".
  static std::string padPushLabel(PadPush push);

 private:
  static const Action* find(const std::string& name, int side);
  static void store(const Input& input, const Action& action);
};

}  // namespace fw
