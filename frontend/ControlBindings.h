#pragma once
// Players' own bindings of the ride's buttons, kept in the preference store
// (PrefKeys::kBindingPrefix + the button's name) over content/input.json.
//
// The ride's actions (kActions) can be rebound to one key and one pad
// button each: rebinding an action to a key takes that key (or pad button)
// away from any other ride action that had it, and says which (the
// conflict, resolved). The menu's own buttons (Submit, Cancel, Ui*) keep
// input.json's bindings, so the menu always stays usable. reset() puts
// every action back to input.json and forgets the stored bindings.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/GamepadButton.h"
#include "engine/input/KeyCode.h"

namespace fw {

class Input;
class InputConfig;

class ControlBindings {
 public:
  struct Action {
    const char* name;   // the button's name in input.json
    const char* label;  // what it does
  };
  static const std::vector<Action>& actions();

  // "keys=space,b;pads=a" for these bindings.
  static std::string format(const std::vector<KeyCode>& keys, const std::vector<GamepadButton>& pads);
  // False (with `why`) when a name is no key or pad button, or the text is not in that form.
  static bool parse(std::string_view text, std::vector<KeyCode>& keys, std::vector<GamepadButton>& pads,
                    std::string& why);

  // At start: every stored binding that reads is put into `input`; a bad one
  // is logged and input.json's binding kept.
  static void applyStored(Input& input);
  // Binds `action` to `key` (its pad buttons stay) and stores it; answers
  // the other actions the key was taken from ("" when none).
  static std::string bindKey(Input& input, const std::string& action, KeyCode key);
  static std::string bindPad(Input& input, const std::string& action, GamepadButton button);
  // Every action back to `defaults` (input.json), stored bindings forgotten.
  static void reset(Input& input, const InputConfig& defaults);
  // "space / pad a" for the action's current binding.
  static std::string describe(const Input& input, const std::string& action);

 private:
  static void store(const Input& input, const std::string& action);
};

}  // namespace fw
