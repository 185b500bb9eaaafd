/*
 * Lists the ride controls and changes, stores and reloads which keys, pad inputs and mouse buttons
 * drive them. The live bindings sit in the Input's config; a change copies a button or axis out of
 * it, edits the copy and hands it back through rebindButton or rebindAxis. The bind methods first
 * take the input from the other controls, then give it to the chosen one and store the result as
 * text in the preferences. applyStored parses those texts back over the config, and reset restores
 * given defaults and blanks them.
 */
#include "frontend/ControlBindings.h"

#include <algorithm>
#include <set>

#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputNames.h"
#include "engine/prefs/Prefs.h"

namespace fw {

namespace {

constexpr const char* kTag = "INPUT";
// A stick or trigger bound to a button holds it past half its travel.
constexpr float kStickThreshold = 0.5f;

// Keeps empty parts: "a,,b" gives "a", "" and "b", and empty text gives one empty part. The parts
// are views into `text`, which has to outlive them.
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

// The names of a comma list; none for "".
std::vector<std::string_view> names(std::string_view list) {
  // split would turn an empty list into one empty name, which parsePushes rejects, so a control
  // with no stick bound could not be read back.
  return list.empty() ? std::vector<std::string_view>{} : split(list, ',');
}

template <typename T, typename F>
std::string joined(const std::vector<T>& items, F&& name, const char* by = ",") {
  std::string out;
  for (const T& item : items) out += (out.empty() ? "" : by) + name(item);
  return out;
}

std::string buttonKey(const std::string& name) { return std::string(PrefKeys::kBindingPrefix) + name; }
std::string axisKey(const std::string& name) { return std::string(PrefKeys::kAxisBindingPrefix) + name; }

bool isTrigger(GamepadAxis axis) { return axis == GamepadAxis::TriggerLeft || axis == GamepadAxis::TriggerRight; }

std::string pushName(ControlBindings::PadPush p) {
  return InputNames::gamepadAxisName(p.axis) + (p.side > 0 ? "+" : "-");
}

// Appends as it goes, so after an unknown name `keys` is partly filled. The callers pass a scratch
// copy and drop it on false.
bool parseKeys(std::string_view list, std::vector<KeyCode>& keys, std::string& why) {
  for (std::string_view name : names(list)) {
    const KeyCode key = InputNames::keyFromName(name);
    if (key == kKeyUnknown) {
      why = str("\"", name, "\" is no key");
      return false;
    }
    keys.push_back(key);
  }
  return true;
}

bool parsePushes(std::string_view list, std::vector<ControlBindings::PadPush>& pushes, std::string& why) {
  for (std::string_view name : names(list)) {
    // An empty name gets a blank as its sign, because back() on an empty view is undefined; the
    // blank then leads to Invalid.
    const char sign = name.empty() ? ' ' : name.back();
    const GamepadAxis axis = sign == '+' || sign == '-'
                                 ? InputNames::gamepadAxisFromName(name.substr(0, name.size() - 1))
                                 : GamepadAxis::Invalid;
    if (axis == GamepadAxis::Invalid) {
      why = str("\"", name, "\" is no gamepad axis with + or -");
      return false;
    }
    if (isTrigger(axis) && sign == '-') {
      why = str("\"", name, "\": a trigger only has a + side");
      return false;
    }
    pushes.push_back({axis, sign == '+' ? 1 : -1});
  }
  return true;
}

// The field `name=` of `text`, or false.
bool field(std::string_view text, std::string_view name, std::string_view& value) {
  // The length test keeps the index of "=" inside the text. "keys=" matches with an empty value;
  // "keys" and "keysX=1" do not match.
  if (text.size() < name.size() + 1 || text.substr(0, name.size()) != name || text[name.size()] != '=') return false;
  value = text.substr(name.size() + 1);
  return true;
}

// Ignores the threshold's amount, so a push is also found on a button set up with a value other
// than kStickThreshold.
bool thresholdIs(const InputConfig::GamepadAxisThreshold& t, ControlBindings::PadPush p) {
  return t.axis == p.axis && (t.above ? 1 : -1) == p.side;
}

// Removes all equal items and tells whether there were any, which is worked out before the erase
// makes `end` invalid.
template <typename T>
bool removeFrom(std::vector<T>& list, const T& item) {
  const auto end = std::remove(list.begin(), list.end(), item);
  const bool had = end != list.end();
  list.erase(end, list.end());
  return had;
}

}  // namespace

// A side of -1 or 1 means one half of an axis, and side 0 a button. An axis therefore takes two
// rows under one name, and only name and side together identify a row. The names must match those
// in the input config.
const std::vector<ControlBindings::Action>& ControlBindings::actions() {
  static const std::vector<Action> kActions = {
      {"Horizontal", "steer left", -1},
      {"Horizontal", "steer right", 1},
      {"Vertical", "pedal", 1},
      {"Vertical", "front brake", -1},
      {"Alpha2", "full pedalling"},
      {"F", "weight forward"},
      {"V", "weight back"},
      {"E", "weight right"},
      {"Q", "weight left"},
      {"X", "rear brake"},
      {"R", "restart here"},
      {"RightShift", "restart at the start (with restart)"},
      {"C", "roll backwards"},
      {"Space", "bunny hop"},
      {"N", "back flip"},
      {"M", "half turn"},
      {"B", "hop right"},
      {"U", "hop left"},
      {"Slash", "hold the stunt"},
      {"Pause", "pause"},
  };
  return kActions;
}

const ControlBindings::Action* ControlBindings::find(const std::string& name, int side) {
  for (const Action& a : actions()) {
    if (a.name == name && a.side == side) return &a;
  }
  return nullptr;
}

// ---------------------------------------------------------------- pad sides of an axis

namespace {

// The pad axis pushes through which one binding drives `side` of its axis.
std::vector<ControlBindings::PadPush> pushesOf(const InputConfig::GamepadAxisBinding& b, int side) {
  std::vector<ControlBindings::PadPush> pushes;
  // A push fits when its raw sign, flipped by invert, equals the wanted side: with invert set, raw
  // 1 drives side -1. A binding with side 0 covers both raw directions.
  const int sign = b.invert ? -1 : 1;
  for (int raw : {1, -1}) {
    if (b.side != 0 && b.side != raw) continue;
    if (isTrigger(b.axis) && raw < 0) continue;  // triggers read 0..1
    if (raw * sign == side) pushes.push_back({b.axis, raw});
  }
  return pushes;
}

}  // namespace

std::vector<ControlBindings::PadPush> ControlBindings::padSide(const InputConfig::Axis& axis, int side) {
  std::vector<PadPush> pushes;
  for (const InputConfig::GamepadAxisBinding& b : axis.gamepad) {
    for (PadPush p : pushesOf(b, side)) {
      if (std::find(pushes.begin(), pushes.end(), p) == pushes.end()) pushes.push_back(p);
    }
  }
  return pushes;
}

// Returns a copy of the axis with one side's pushes replaced and the other side's kept. The pad
// bindings are rebuilt as one-sided entries: a two-way LeftX binding becomes one entry for raw 1
// and one for raw -1, so either can change alone.
InputConfig::Axis ControlBindings::withPadSide(const InputConfig::Axis& axis, int side,
                                               const std::vector<PadPush>& pushes) {
  const std::vector<PadPush> other = padSide(axis, -side);
  // Takes the dead zone of an old binding on the same pad axis, else of one driving the same half,
  // else the axis's own `dead`.
  auto deadZone = [&](PadPush p, int half) {
    for (const auto& b : axis.gamepad)
      if (b.axis == p.axis) return b.deadZone;
    for (const auto& b : axis.gamepad)
      if (!pushesOf(b, half).empty()) return b.deadZone;
    return axis.dead;
  };
  InputConfig::Axis out = axis;
  out.gamepad.clear();
  for (int half : {-1, 1}) {
    for (PadPush p : half == side ? pushes : other) {
      // Invert is set when the raw direction and the half it drives differ. Raw -1 for half 1
      // gives invert true, and pushesOf then computes -1 * -1 = 1, the same half again.
      out.gamepad.push_back({p.axis, p.side != half, deadZone(p, half), p.side});
    }
  }
  return out;
}

// Positive is down on the Y axes. A trigger has one direction, so its side is not looked at.
std::string ControlBindings::padPushLabel(PadPush p) {
  switch (p.axis) {
    case GamepadAxis::LeftX: return p.side > 0 ? "left stick right" : "left stick left";
    case GamepadAxis::LeftY: return p.side > 0 ? "left stick down" : "left stick up";
    case GamepadAxis::RightX: return p.side > 0 ? "right stick right" : "right stick left";
    case GamepadAxis::RightY: return p.side > 0 ? "right stick down" : "right stick up";
    case GamepadAxis::TriggerLeft: return "left trigger";
    case GamepadAxis::TriggerRight: return "right trigger";
    case GamepadAxis::Invalid: break;
  }
  return "?";
}

// ---------------------------------------------------------------- stored form

std::string ControlBindings::format(const InputConfig::Button& b) {
  std::vector<PadPush> sticks;
  // Only the direction of a threshold is written; parse sets the amount to kStickThreshold.
  for (const auto& t : b.gamepadAxes) sticks.push_back({t.axis, t.above ? 1 : -1});
  return str("keys=", joined(b.keys, InputNames::keyName),
             ";pads=", joined(b.gamepadButtons, InputNames::gamepadButtonName), ";sticks=", joined(sticks, pushName),
             ";mouse=", joined(b.mouseButtons, InputNames::mouseButtonName));
}

std::string ControlBindings::formatAxis(const InputConfig::Axis& a) {
  return str("pos=", joined(a.positiveKeys, InputNames::keyName), ";neg=", joined(a.negativeKeys, InputNames::keyName),
             ";padpos=", joined(padSide(a, 1), pushName), ";padneg=", joined(padSide(a, -1), pushName));
}

// Needs keys and pads first, in that order. sticks and mouse may follow in either order, and one
// that is left out keeps what `button` came in with.
bool ControlBindings::parse(std::string_view text, InputConfig::Button& button, std::string& why) {
  const std::vector<std::string_view> fields = split(text, ';');
  std::string_view keys, pads, value;
  if (fields.size() < 2 || !field(fields[0], "keys", keys) || !field(fields[1], "pads", pads)) {
    why = str("\"", text, "\" is not keys=...;pads=...");
    return false;
  }
  // The copy replaces `button` only at the end, so a failure half way leaves the caller's binding
  // as it was.
  InputConfig::Button b = button;
  b.keys.clear();
  b.gamepadButtons.clear();
  if (!parseKeys(keys, b.keys, why)) return false;
  for (std::string_view name : names(pads)) {
    const GamepadButton pad = InputNames::gamepadButtonFromName(name);
    if (pad == GamepadButton::Invalid) {
      why = str("\"", name, "\" is no gamepad button");
      return false;
    }
    b.gamepadButtons.push_back(pad);
  }
  std::set<std::string_view> seen;
  for (std::size_t i = 2; i < fields.size(); ++i) {
    // A repeated field fails the insert, fits no other branch and ends in the error below.
    if (field(fields[i], "sticks", value) && seen.insert("sticks").second) {
      std::vector<PadPush> pushes;
      if (!parsePushes(value, pushes, why)) return false;
      b.gamepadAxes.clear();
      // The side signs the threshold: -1 gives -0.5 with `above` false, which is half travel in
      // the negative direction.
      for (PadPush p : pushes) b.gamepadAxes.push_back({p.axis, p.side * kStickThreshold, p.side > 0});
    } else if (field(fields[i], "mouse", value) && seen.insert("mouse").second) {
      b.mouseButtons.clear();
      for (std::string_view name : names(value)) {
        const int m = InputNames::mouseButtonFromName(name);
        if (m <= 0) {
          why =
              m == 0 ? "the left mouse button is the pointer, not a control" : str("\"", name, "\" is no mouse button");
          return false;
        }
        b.mouseButtons.push_back(m);
      }
    } else {
      why = str("\"", fields[i], "\" is not sticks=... or mouse=... (once each)");
      return false;
    }
  }
  button = std::move(b);
  return true;
}

// Unlike parse, this needs all four fields in order, so both halves are replaced together. `axis`
// is assigned last and stays unchanged on failure.
bool ControlBindings::parseAxis(std::string_view text, InputConfig::Axis& axis, std::string& why) {
  const std::vector<std::string_view> fields = split(text, ';');
  std::string_view pos, neg, padPos, padNeg;
  if (fields.size() != 4 || !field(fields[0], "pos", pos) || !field(fields[1], "neg", neg) ||
      !field(fields[2], "padpos", padPos) || !field(fields[3], "padneg", padNeg)) {
    why = str("\"", text, "\" is not pos=...;neg=...;padpos=...;padneg=...");
    return false;
  }
  InputConfig::Axis a = axis;
  a.positiveKeys.clear();
  a.negativeKeys.clear();
  std::vector<PadPush> plus, minus;
  if (!parseKeys(pos, a.positiveKeys, why) || !parseKeys(neg, a.negativeKeys, why)) return false;
  if (!parsePushes(padPos, plus, why) || !parsePushes(padNeg, minus, why)) return false;
  a = withPadSide(withPadSide(a, 1, plus), -1, minus);
  axis = std::move(a);
  return true;
}

// Lays the stored texts over the bindings already in `input`, so its config has to be filled
// before. A text that cannot be used is logged, and the loop goes on with the next control.
void ControlBindings::applyStored(Input& input) {
  std::set<std::string> axesDone;
  for (const Action& a : actions()) {
    const bool isAxis = a.side != 0;
    // Both halves of an axis share one stored text, so its second row is skipped.
    if (isAxis && !axesDone.insert(a.name).second) continue;
    const std::string key = isAxis ? axisKey(a.name) : buttonKey(a.name);
    const std::string stored = Prefs::getString(key, "");
    if (stored.empty()) continue;
    std::string why;
    bool ok = false;
    if (isAxis) {
      if (const InputConfig::Axis* current = input.config().findAxis(a.name)) {
        InputConfig::Axis axis = *current;
        ok = parseAxis(stored, axis, why) && input.rebindAxis(axis);
      }
    } else if (const InputConfig::Button* current = input.config().findButton(a.name)) {
      InputConfig::Button button = *current;
      ok = parse(stored, button, why) && input.rebindButton(button);
    }
    if (!ok) {
      if (why.empty()) why = str("input.json has no ", a.name);
      Log::warn(kTag, str("stored binding ", key, " ignored (", why, "); input.json's binding is used"));
    }
  }
}

// Writes what the config holds now, so it must follow the rebind. For an axis the text covers both
// halves, whichever side `action` names.
void ControlBindings::store(const Input& input, const Action& action) {
  if (action.side != 0) {
    if (const InputConfig::Axis* a = input.config().findAxis(action.name))
      Prefs::setString(axisKey(action.name), formatAxis(*a));
  } else if (const InputConfig::Button* b = input.config().findButton(action.name)) {
    Prefs::setString(buttonKey(action.name), format(*b));
  }
}

// ---------------------------------------------------------------- rebinding

namespace {

// Takes an input from every ride control but `own`; `drop` removes it from
// a button or from one side of an axis and says whether it was there.
template <typename DropButton, typename DropSide>
std::string takeFromOthers(Input& input, const ControlBindings::Action& own, DropButton&& dropButton,
                           DropSide&& dropSide) {
  std::string taken;
  for (const ControlBindings::Action& a : ControlBindings::actions()) {
    // Spares only the row with the same name and side. The other half of the same axis counts as
    // another control: a key moved to "steer left" is taken from "steer right".
    if (a.side == own.side && std::string_view(a.name) == own.name) continue;
    bool had = false;
    if (a.side == 0) {
      const InputConfig::Button* found = input.config().findButton(a.name);
      if (found == nullptr) continue;
      InputConfig::Button b = *found;
      had = dropButton(b);
      if (had) input.rebindButton(b);
    } else {
      const InputConfig::Axis* found = input.config().findAxis(a.name);
      if (found == nullptr) continue;
      InputConfig::Axis axis = *found;
      had = dropSide(axis, a.side);
      if (had) input.rebindAxis(axis);
    }
    if (!had) continue;
    // The loser is stored at once from the updated config; otherwise an older stored text would
    // give it the input back at the next applyStored.
    const std::string key = str(a.side != 0 ? PrefKeys::kAxisBindingPrefix : PrefKeys::kBindingPrefix, a.name);
    if (a.side != 0) {
      Prefs::setString(key, ControlBindings::formatAxis(*input.config().findAxis(a.name)));
    } else {
      Prefs::setString(key, ControlBindings::format(*input.config().findButton(a.name)));
    }
    taken += (taken.empty() ? "" : ", ") + std::string(a.label);
  }
  return taken;
}

}  // namespace

// Makes `key` the only key of the control or axis half; pad and mouse bindings stay. The lookup
// comes before takeFromOthers, so a control missing from the config costs the others nothing.
ControlBindings::Outcome ControlBindings::bind(Input& input, const Action& action, KeyCode key) {
  const bool isAxis = action.side != 0;
  if (isAxis ? input.config().findAxis(action.name) == nullptr : input.config().findButton(action.name) == nullptr)
    return {{}, str("input.json has no ", action.name)};
  Outcome out;
  out.taken = takeFromOthers(
      input, action, [&](InputConfig::Button& b) { return removeFrom(b.keys, key); },
      [&](InputConfig::Axis& a, int side) { return removeFrom(side > 0 ? a.positiveKeys : a.negativeKeys, key); });
  if (isAxis) {
    // Fetched after takeFromOthers, which may have taken the key from this axis's other half. An
    // earlier copy would put it back.
    InputConfig::Axis a = *input.config().findAxis(action.name);
    (action.side > 0 ? a.positiveKeys : a.negativeKeys) = {key};
    input.rebindAxis(a);
  } else {
    InputConfig::Button b = *input.config().findButton(action.name);
    b.keys = {key};
    input.rebindButton(b);
  }
  store(input, action);
  return out;
}

ControlBindings::Outcome ControlBindings::bind(Input& input, const Action& action, GamepadButton button) {
  // Refused before anything is taken from another control.
  if (action.side != 0) return {{}, "a pad button cannot steer or pedal: move a stick or press a trigger"};
  if (input.config().findButton(action.name) == nullptr) return {{}, str("input.json has no ", action.name)};
  Outcome out;
  out.taken = takeFromOthers(
      input, action, [&](InputConfig::Button& b) { return removeFrom(b.gamepadButtons, button); },
      [](InputConfig::Axis&, int) { return false; });
  InputConfig::Button b = *input.config().findButton(action.name);
  b.gamepadButtons = {button};
  b.gamepadAxes.clear();  // one pad input per control
  input.rebindButton(b);
  store(input, action);
  return out;
}

ControlBindings::Outcome ControlBindings::bind(Input& input, const Action& action, PadPush push) {
  if (push.axis == GamepadAxis::Invalid || push.side == 0 || (isTrigger(push.axis) && push.side < 0))
    return {{}, "not a stick or trigger direction"};
  const bool isAxis = action.side != 0;
  if (isAxis ? input.config().findAxis(action.name) == nullptr : input.config().findButton(action.name) == nullptr)
    return {{}, str("input.json has no ", action.name)};
  Outcome out;
  out.taken = takeFromOthers(
      input, action,
      [&](InputConfig::Button& b) {
        const auto end = std::remove_if(b.gamepadAxes.begin(), b.gamepadAxes.end(),
                                        [&](const auto& t) { return thresholdIs(t, push); });
        const bool had = end != b.gamepadAxes.end();
        b.gamepadAxes.erase(end, b.gamepadAxes.end());
        return had;
      },
      [&](InputConfig::Axis& a, int side) {
        // One binding may drive both halves, so the push is removed from this side's list and the
        // axis is rebuilt from what is left.
        std::vector<PadPush> pushes = padSide(a, side);
        if (!removeFrom(pushes, push)) return false;
        a = withPadSide(a, side, pushes);
        return true;
      });
  if (isAxis) {
    input.rebindAxis(withPadSide(*input.config().findAxis(action.name), action.side, {push}));
  } else {
    InputConfig::Button b = *input.config().findButton(action.name);
    b.gamepadButtons.clear();
    b.gamepadAxes = {{push.axis, push.side * kStickThreshold, push.side > 0}};
    input.rebindButton(b);
  }
  store(input, action);
  return out;
}

ControlBindings::Outcome ControlBindings::bindMouse(Input& input, const Action& action, int mouseButton) {
  if (action.side != 0) return {{}, "a mouse button cannot steer or pedal"};
  if (mouseButton == 0) return {{}, "the left mouse button is the pointer"};
  // format stores mouse buttons by name, so a number without a name is refused.
  if (InputNames::mouseButtonName(mouseButton).empty()) return {{}, str("no mouse button ", mouseButton)};
  if (input.config().findButton(action.name) == nullptr) return {{}, str("input.json has no ", action.name)};
  Outcome out;
  out.taken = takeFromOthers(
      input, action, [&](InputConfig::Button& b) { return removeFrom(b.mouseButtons, mouseButton); },
      [](InputConfig::Axis&, int) { return false; });
  InputConfig::Button b = *input.config().findButton(action.name);
  b.mouseButtons = {mouseButton};
  input.rebindButton(b);
  store(input, action);
  return out;
}

// An empty result can mean that no control lost the key, that the action is unknown or that the
// binding was refused.
std::string ControlBindings::bindKey(Input& input, const std::string& action, KeyCode key, int side) {
  const Action* a = find(action, side);
  return a != nullptr ? bind(input, *a, key).taken : std::string();
}

std::string ControlBindings::bindPad(Input& input, const std::string& action, GamepadButton button) {
  const Action* a = find(action, 0);
  return a != nullptr ? bind(input, *a, button).taken : std::string();
}

// A control that `defaults` lacks keeps its live binding, but its stored text is blanked as well.
// applyStored skips a blank text, so the key need not be removed.
void ControlBindings::reset(Input& input, const InputConfig& defaults) {
  for (const Action& a : actions()) {
    if (a.side != 0) {
      if (const InputConfig::Axis* d = defaults.findAxis(a.name)) input.rebindAxis(*d);
      Prefs::setString(axisKey(a.name), "");
    } else {
      if (const InputConfig::Button* d = defaults.findButton(a.name)) input.rebindButton(*d);
      Prefs::setString(buttonKey(a.name), "");
    }
  }
}

// For an axis this covers just the asked half. A control with neither key nor pad input reads "no
// key / pad none", and a mouse part is added only for a button that has one.
std::string ControlBindings::describe(const Input& input, const std::string& action, int side) {
  const auto keyList = [](const std::vector<KeyCode>& keys) {
    return keys.empty() ? std::string("no key") : joined(keys, InputNames::keyName, ", ");
  };
  if (side != 0) {
    const InputConfig::Axis* a = input.config().findAxis(action);
    if (a == nullptr) return "not in input.json";
    const std::string pads = joined(padSide(*a, side), padPushLabel, ", ");
    return str(keyList(side > 0 ? a->positiveKeys : a->negativeKeys), " / pad ", pads.empty() ? "none" : pads);
  }
  const InputConfig::Button* b = input.config().findButton(action);
  if (b == nullptr) return "not in input.json";
  std::string pads = joined(b->gamepadButtons, InputNames::gamepadButtonName, ", ");
  for (const InputConfig::GamepadAxisThreshold& t : b->gamepadAxes)
    pads += (pads.empty() ? "" : ", ") + padPushLabel({t.axis, t.above ? 1 : -1});
  std::string text = str(keyList(b->keys), " / pad ", pads.empty() ? "none" : pads);
  if (!b->mouseButtons.empty()) text += " / mouse " + joined(b->mouseButtons, InputNames::mouseButtonName, ", ");
  return text;
}

}  // namespace fw
