#include "frontend/ControlBindings.h"

#include <algorithm>

#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputNames.h"
#include "engine/prefs/Prefs.h"

namespace fw {

namespace {

constexpr const char* kTag = "INPUT";

std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(by, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string keyOf(const std::string& action) { return std::string(PrefKeys::kBindingPrefix) + action; }

}  // namespace

const std::vector<ControlBindings::Action>& ControlBindings::actions() {
  static const std::vector<Action> kActions = {
      {"Alpha2", "full pedalling"}, {"F", "weight forward"},
      {"V", "weight back"},         {"E", "weight right"},
      {"Q", "weight left"},         {"X", "rear brake"},
      {"R", "restart here"},        {"RightShift", "restart at the start (with restart)"},
      {"C", "roll backwards"},      {"Space", "bunny hop"},
      {"N", "back flip"},           {"M", "half turn"},
      {"B", "hop right"},           {"U", "hop left"},
      {"Slash", "hold the stunt"},  {"Pause", "pause"},
  };
  return kActions;
}

std::string ControlBindings::format(const std::vector<KeyCode>& keys, const std::vector<GamepadButton>& pads) {
  std::string text = "keys=";
  for (std::size_t i = 0; i < keys.size(); ++i) text += (i > 0 ? "," : "") + InputNames::keyName(keys[i]);
  text += ";pads=";
  for (std::size_t i = 0; i < pads.size(); ++i) text += (i > 0 ? "," : "") + InputNames::gamepadButtonName(pads[i]);
  return text;
}

bool ControlBindings::parse(std::string_view text, std::vector<KeyCode>& keys, std::vector<GamepadButton>& pads,
                            std::string& why) {
  keys.clear();
  pads.clear();
  const std::vector<std::string_view> halves = split(text, ';');
  if (halves.size() != 2 || halves[0].rfind("keys=", 0) != 0 || halves[1].rfind("pads=", 0) != 0) {
    why = str("\"", text, "\" is not keys=...;pads=...");
    return false;
  }
  const std::string_view keyList = halves[0].substr(5);
  const std::string_view padList = halves[1].substr(5);
  if (!keyList.empty()) {
    for (std::string_view name : split(keyList, ',')) {
      const KeyCode key = InputNames::keyFromName(name);
      if (key == kKeyUnknown) {
        why = str("\"", name, "\" is no key");
        return false;
      }
      keys.push_back(key);
    }
  }
  if (!padList.empty()) {
    for (std::string_view name : split(padList, ',')) {
      const GamepadButton button = InputNames::gamepadButtonFromName(name);
      if (button == GamepadButton::Invalid) {
        why = str("\"", name, "\" is no gamepad button");
        return false;
      }
      pads.push_back(button);
    }
  }
  return true;
}

void ControlBindings::applyStored(Input& input) {
  for (const Action& a : actions()) {
    const std::string stored = Prefs::getString(keyOf(a.name), "");
    if (stored.empty()) continue;
    std::vector<KeyCode> keys;
    std::vector<GamepadButton> pads;
    std::string why;
    if (!parse(stored, keys, pads, why)) {
      Log::warn(kTag, str("stored binding ", keyOf(a.name), " ignored (", why, "); input.json's binding is used"));
      continue;
    }
    input.rebindButton(a.name, std::move(keys), std::move(pads));
  }
}

void ControlBindings::store(const Input& input, const std::string& action) {
  const InputConfig::Button* b = input.config().findButton(action);
  if (b != nullptr) Prefs::setString(keyOf(action), format(b->keys, b->gamepadButtons));
}

std::string ControlBindings::bindKey(Input& input, const std::string& action, KeyCode key) {
  const InputConfig::Button* own = input.config().findButton(action);
  if (own == nullptr) return {};
  std::string taken;
  for (const Action& a : actions()) {
    const InputConfig::Button* other = input.config().findButton(a.name);
    if (other == nullptr || a.name == action) continue;
    if (std::find(other->keys.begin(), other->keys.end(), key) == other->keys.end()) continue;
    std::vector<KeyCode> keys = other->keys;
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    input.rebindButton(a.name, std::move(keys), other->gamepadButtons);
    store(input, a.name);
    taken += (taken.empty() ? "" : ", ") + std::string(a.label);
  }
  input.rebindButton(action, {key}, own->gamepadButtons);
  store(input, action);
  return taken;
}

std::string ControlBindings::bindPad(Input& input, const std::string& action, GamepadButton button) {
  const InputConfig::Button* own = input.config().findButton(action);
  if (own == nullptr) return {};
  std::string taken;
  for (const Action& a : actions()) {
    const InputConfig::Button* other = input.config().findButton(a.name);
    if (other == nullptr || a.name == action) continue;
    const auto& p = other->gamepadButtons;
    if (std::find(p.begin(), p.end(), button) == p.end()) continue;
    std::vector<GamepadButton> pads = p;
    pads.erase(std::remove(pads.begin(), pads.end(), button), pads.end());
    input.rebindButton(a.name, other->keys, std::move(pads));
    store(input, a.name);
    taken += (taken.empty() ? "" : ", ") + std::string(a.label);
  }
  input.rebindButton(action, own->keys, {button});
  store(input, action);
  return taken;
}

void ControlBindings::reset(Input& input, const InputConfig& defaults) {
  for (const Action& a : actions()) {
    if (const InputConfig::Button* d = defaults.findButton(a.name))
      input.rebindButton(a.name, d->keys, d->gamepadButtons);
    Prefs::setString(keyOf(a.name), "");
  }
}

std::string ControlBindings::describe(const Input& input, const std::string& action) {
  const InputConfig::Button* b = input.config().findButton(action);
  if (b == nullptr) return "not in input.json";
  std::string keys, pads;
  for (KeyCode k : b->keys) keys += (keys.empty() ? "" : ", ") + InputNames::keyName(k);
  for (GamepadButton p : b->gamepadButtons) pads += (pads.empty() ? "" : ", ") + InputNames::gamepadButtonName(p);
  // A stick pushed past a threshold (the weight shifts): shown, not rebound here.
  for (const InputConfig::GamepadAxisThreshold& t : b->gamepadAxes) {
    pads += (pads.empty() ? "" : ", ") + InputNames::gamepadAxisName(t.axis) + (t.above ? " +" : " -");
  }
  return str(keys.empty() ? "no key" : keys, " / pad ", pads.empty() ? "none" : pads);
}

}  // namespace fw
