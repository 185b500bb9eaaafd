/*
 * Builds the key guide as two lines of "keys: what" items and writes it into a text widget when
 * the component is enabled. Key names are read from the current Input's configuration at that
 * moment and nothing is cached. A control that is missing or has no key yields an empty string,
 * and that empty string is what drops its item. Nothing here refreshes the text between two
 * enables.
 */
#include "frontend/ControlsHint.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputNames.h"

namespace fw {

namespace {

// "right shift" → "Right Shift"; "" without a key.
std::string firstKey(const std::vector<KeyCode>& keys) {
  if (keys.empty()) return {};
  std::string name = InputNames::keyName(keys.front());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i == 0 || name[i - 1] == ' ') name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  return name;
}

// An unknown button name gives "", the same as a button without keys.
std::string buttonKey(const Input& input, const char* name) {
  const InputConfig::Button* b = input.config().findButton(name);
  return b != nullptr ? firstKey(b->keys) : std::string();
}

// "A / B" with what there is of the two.
std::string pair(const std::string& a, const std::string& b) {
  // One empty side returns the other without a slash; two empty sides return "".
  if (a.empty() || b.empty()) return a.empty() ? b : a;
  return a + " / " + b;
}

}  // namespace

std::string ControlsHint::compose(const Input& input) {
  const InputConfig::Axis* steer = input.config().findAxis("Horizontal");
  const InputConfig::Axis* pedal = input.config().findAxis("Vertical");
  // Steering puts the negative side first, so the item reads "Left / Right: steer".
  const std::string items[2][5][2] = {
      {{pedal != nullptr ? firstKey(pedal->positiveKeys) : "", "pedal"},
       {pedal != nullptr ? firstKey(pedal->negativeKeys) : "", "front brake"},
       {steer != nullptr ? pair(firstKey(steer->negativeKeys), firstKey(steer->positiveKeys)) : "", "steer"},
       {buttonKey(input, "X"), "rear brake"},
       {buttonKey(input, "Space"), "hop"}},
      {{buttonKey(input, "N"), "flip"},
       {buttonKey(input, "M"), "half turn"},
       {pair(buttonKey(input, "B"), buttonKey(input, "U")), "hop sideways"},
       {buttonKey(input, "R"), "restart here"},
       {buttonKey(input, "Pause"), "pause, help"}},
  };
  std::string text;
  for (int line = 0; line < 2; ++line) {
    if (line > 0) text += "\n";
    bool first = true;
    for (const auto& [keys, what] : items[line]) {
      if (keys.empty()) continue;
      // The gap goes before every item but the first one shown, so skipped items leave no leading
      // spaces.
      text += (first ? "" : "    ") + keys + ": " + what;
      first = false;
    }
  }
  return text;
}

void ControlsHint::onEnable() {
  Text* text = caption.get();
  if (text == nullptr) text = gameObject()->getComponent<Text>();
  const Input* input = Input::current();
  if (text != nullptr && input != nullptr) text->text = compose(*input);
}

void ControlsHint::describe(Reflect<ControlsHint>& r) { r.field("caption", &ControlsHint::caption); }

}  // namespace fw
