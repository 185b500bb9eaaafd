/*
 * Turns JSON text into an InputConfig and answers look-ups and edits on the result. Text goes
 * through the size and nesting guard, then the JSON parser, then one reader per object, which
 * checks field names, types and ranges while the axis and button entries are built. Faults found
 * in an entry travel as an exception carrying the entry's position, and are caught at the top and
 * turned into an error string prefixed with the source. A half-built configuration is never
 * returned: the first fault drops everything read so far.
 */
#include "engine/input/InputConfig.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/InputNames.h"
#include "engine/scene/JsonGuard.h"

namespace fw {

namespace {

using Json = nlohmann::json;

// Thrown inside this file only; parse() turns it into LoadResult::error.
struct EntryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Gives the JSON library's own word for a value's kind, such as "string" or "array", for the "must
// be ..., not ..." half of an error.
const char* typeName(const Json& value) { return value.type_name(); }

// Reads one JSON object field by field, naming the entry in every error.
class FieldReader {
 public:
  // Checks the whole object before any field is read, so a misspelt field is reported even when
  // its absence would be legal. With "sensitivty" in an axis, the default sensitivity would
  // otherwise apply silently.
  FieldReader(const Json& object, std::string where, std::initializer_list<const char*> allowed)
      : object_(object), where_(std::move(where)) {
    // This has to come before the loop: the find() calls made later need an object, and an entry
    // such as 5 or [] should be named as the wrong kind.
    if (!object_.is_object()) fail(str("must be an object, not ", typeName(object_)));
    for (const auto& item : object_.items()) {
      // "comment" is accepted in whichever object this class reads, with a value of any type, and
      // is never looked at again.
      bool known = item.key() == "comment";
      for (const char* name : allowed) known = known || item.key() == name;
      if (!known) fail(str("unknown field \"", item.key(), "\""));
    }
  }

  // Being noreturn lets callers dereference an optional or use a value right after the failing
  // branch without a fallback.
  [[noreturn]] void fail(const std::string& what) const { throw EntryError(str(where_, ": ", what)); }

  // Null means the field is absent. A field written as null is present, so the typed readers below
  // refuse it instead of taking the default.
  const Json* find(const char* field) const {
    auto it = object_.find(field);
    return it == object_.end() ? nullptr : &*it;
  }

  std::optional<std::string> string(const char* field) const {
    const Json* value = find(field);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) fail(str("\"", field, "\" must be a string, not ", typeName(*value)));
    return value->get<std::string>();
  }

  // Returns nothing for an absent field so the caller keeps its own default, and fails for a wrong
  // type or range. lowOpen excludes the low end only; the high end is always included.
  std::optional<float> number(const char* field, float low, float high, bool lowOpen = false) const {
    const Json* value = find(field);
    if (value == nullptr) return std::nullopt;
    if (!value->is_number()) fail(str("\"", field, "\" must be a number, not ", typeName(*value)));
    double v = value->get<double>();
    // The comparison is made in double before narrowing. A limit of 0.99f is slightly more than
    // 0.99 as a double, so a file value of exactly 0.99 passes.
    bool inRange = std::isfinite(v) && (lowOpen ? v > low : v >= low) && v <= high;
    if (!inRange) fail(str("\"", field, "\" = ", v, " is outside ", lowOpen ? "(" : "[", low, ", ", high, "]"));
    return static_cast<float>(v);
  }

  std::optional<bool> boolean(const char* field) const {
    const Json* value = find(field);
    if (value == nullptr) return std::nullopt;
    if (!value->is_boolean()) fail(str("\"", field, "\" must be true or false, not ", typeName(*value)));
    return value->get<bool>();
  }

  // An array field; absent reads as empty.
  const Json& array(const char* field) const {
    // Static because a reference is returned: a local empty array would be gone by the time the
    // caller loops over it.
    static const Json kEmpty = Json::array();
    const Json* value = find(field);
    if (value == nullptr) return kEmpty;
    if (!value->is_array()) fail(str("\"", field, "\" must be an array, not ", typeName(*value)));
    return *value;
  }

  // Stops at the first element that is not a string and gives its index, so ["a", 2] fails at [1]
  // and no partial list comes back.
  std::vector<std::string> stringArray(const char* field) const {
    std::vector<std::string> out;
    const Json& list = array(field);
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i].is_string()) fail(str("\"", field, "\"[", i, "] must be a string, not ", typeName(list[i])));
      out.push_back(list[i].get<std::string>());
    }
    return out;
  }

  const std::string& where() const { return where_; }

 private:
  // Held by reference, so the JSON value must outlive the reader. The readers here are locals over
  // parts of the document that parse() keeps alive.
  const Json& object_;
  std::string where_;
};

// An empty name also resolves to kKeyUnknown, so "positive": "" is an error. Leaving a key unbound
// means leaving the field out.
KeyCode keyOrFail(const FieldReader& reader, const std::string& name) {
  KeyCode key = InputNames::keyFromName(name);
  if (key == kKeyUnknown) reader.fail(str("unknown key \"", name, "\""));
  return key;
}

// Unlike key names, pad names must match exactly, case included, which is why the message lists
// the valid ones.
GamepadAxis padAxisOrFail(const FieldReader& reader, const std::string& name) {
  GamepadAxis axis = InputNames::gamepadAxisFromName(name);
  if (axis == GamepadAxis::Invalid) {
    reader.fail(str("unknown gamepad axis \"", name, "\" (one of: ", InputNames::gamepadAxisList(), ")"));
  }
  return axis;
}

GamepadButton padButtonOrFail(const FieldReader& reader, const std::string& name) {
  GamepadButton button = InputNames::gamepadButtonFromName(name);
  if (button == GamepadButton::Invalid) {
    reader.fail(str("unknown gamepad button \"", name, "\" (one of: ", InputNames::gamepadButtonList(), ")"));
  }
  return button;
}

// `axes[3]` then, once the name is known, `axes[3] "Vertical"`.
std::string entryName(const char* list, std::size_t index, const Json& entry) {
  // The position alone is used until the name has been checked, so an entry with a bad name can
  // still be located.
  std::string where = str(list, "[", index, "]");
  // A non-object gets the bare position and no error here; the FieldReader built next from the
  // same entry reports the wrong kind.
  if (!entry.is_object()) return where;
  auto it = entry.find("name");
  if (it == entry.end()) throw EntryError(str(where, ": missing \"name\""));
  if (!it->is_string()) throw EntryError(str(where, ": \"name\" must be a string, not ", typeName(*it)));
  if (it->get<std::string>().empty()) throw EntryError(str(where, ": \"name\" is empty"));
  return str(where, " \"", it->get<std::string>(), "\"");
}

// Builds one axis, starting from the struct's defaults and overwriting only the fields present.
// Expects `where` to come from entryName() for the same entry, since that call is what proves the
// name usable.
InputConfig::Axis readAxis(const Json& entry, const std::string& where) {
  FieldReader reader(entry, where,
                     {"name", "positive", "negative", "altPositive", "altNegative", "gamepad", "mouse", "gravity",
                      "sensitivity", "dead", "snap"});
  InputConfig::Axis axis;
  // The dereference relies on entryName() having already found a non-empty string; a non-object
  // entry has failed in the reader's constructor above.
  axis.name = *reader.string("name");
  // The order sets the order of the keys: "positive" goes first when both are given. With only
  // "altPositive", that key becomes the first and only one.
  for (const char* field : {"positive", "altPositive"}) {
    if (auto key = reader.string(field)) axis.positiveKeys.push_back(keyOrFail(reader, *key));
  }
  for (const char* field : {"negative", "altNegative"}) {
    if (auto key = reader.string(field)) axis.negativeKeys.push_back(keyOrFail(reader, *key));
  }
  // Gravity may be 0, while sensitivity, with its open low end, must be greater than 0. Both stop
  // at one million.
  if (auto v = reader.number("gravity", 0.0f, 1e6f)) axis.gravity = *v;
  if (auto v = reader.number("sensitivity", 0.0f, 1e6f, true)) axis.sensitivity = *v;
  // Must be read before the gamepad list below, whose bindings fall back to this value.
  if (auto v = reader.number("dead", 0.0f, 0.99f)) axis.dead = *v;
  if (auto v = reader.boolean("snap")) axis.snap = *v;
  if (auto mouse = reader.string("mouse")) {
    if (*mouse == "x") {
      axis.mouse = InputConfig::MouseAxis::X;
    } else if (*mouse == "y") {
      axis.mouse = InputConfig::MouseAxis::Y;
    } else if (*mouse == "wheel") {
      axis.mouse = InputConfig::MouseAxis::Wheel;
    } else {
      reader.fail(str("unknown mouse axis \"", *mouse, "\" (one of: x, y, wheel)"));
    }
  }
  const Json& pads = reader.array("gamepad");
  for (std::size_t i = 0; i < pads.size(); ++i) {
    // Each binding gets its own reader and position, so a fault reads like axes[0] "Horizontal":
    // gamepad[1]: missing "axis".
    FieldReader pad(pads[i], str(where, ": gamepad[", i, "]"), {"axis", "invert", "deadZone"});
    auto axisName = pad.string("axis");
    if (!axisName) pad.fail("missing \"axis\"");
    InputConfig::GamepadAxisBinding binding;
    binding.axis = padAxisOrFail(pad, *axisName);
    binding.invert = pad.boolean("invert").value_or(false);
    // With "dead": 0.2 on the axis, a binding without "deadZone" gets 0.2; with neither field it
    // gets the struct's 0.001. The binding's `side` is not a file field and stays 0.
    binding.deadZone = pad.number("deadZone", 0.0f, 0.99f).value_or(axis.dead);
    axis.gamepad.push_back(binding);
  }
  // Tuning fields such as gravity do not count as a binding. One source of any kind is enough, so
  // an axis with only a negative key is accepted.
  if (axis.positiveKeys.empty() && axis.negativeKeys.empty() && axis.gamepad.empty() &&
      axis.mouse == InputConfig::MouseAxis::None) {
    reader.fail("binds no key, gamepad axis or mouse axis");
  }
  return axis;
}

// Builds one button under the same precondition on the name as readAxis(). `mouseButtons` is not a
// file field, so it is empty in every button read from JSON.
InputConfig::Button readButton(const Json& entry, const std::string& where) {
  FieldReader reader(entry, where, {"name", "keys", "gamepadButtons", "gamepadAxes"});
  InputConfig::Button button;
  button.name = *reader.string("name");
  for (const std::string& key : reader.stringArray("keys")) button.keys.push_back(keyOrFail(reader, key));
  for (const std::string& name : reader.stringArray("gamepadButtons")) {
    button.gamepadButtons.push_back(padButtonOrFail(reader, name));
  }
  const Json& axes = reader.array("gamepadAxes");
  for (std::size_t i = 0; i < axes.size(); ++i) {
    FieldReader pad(axes[i], str(where, ": gamepadAxes[", i, "]"), {"axis", "above", "below"});
    auto axisName = pad.string("axis");
    if (!axisName) pad.fail("missing \"axis\"");
    InputConfig::GamepadAxisThreshold threshold;
    threshold.axis = padAxisOrFail(pad, *axisName);
    // "above" accepts values greater than 0 up to 1; "below" accepts -1 to 0 here, and its 0 is
    // refused separately because the range check can only open the low end.
    auto above = pad.number("above", 0.0f, 1.0f, true);
    auto below = pad.number("below", -1.0f, 0.0f);
    // Equal flags mean both were given or neither was, and either way the direction would be
    // unclear.
    if (above.has_value() == below.has_value()) pad.fail("needs exactly one of \"above\" (0..1) or \"below\" (-1..0)");
    if (below && *below == 0.0f) pad.fail("\"below\" must be below 0");
    threshold.above = above.has_value();
    // The flag keeps the direction and the number keeps its sign: "above": 0.5 is stored as true
    // and 0.5, "below": -0.5 as false and -0.5.
    threshold.threshold = above ? *above : *below;
    button.gamepadAxes.push_back(threshold);
  }
  if (button.keys.empty() && button.gamepadButtons.empty() && button.gamepadAxes.empty()) {
    reader.fail("binds no key, gamepad button or gamepad axis");
  }
  return button;
}

// "[json.exception.parse_error.101] parse error at line 2, ..." → "parse error at line 2, ...".
std::string withoutExceptionTag(const char* what) {
  std::string text(what);
  if (!text.empty() && text.front() == '[') {
    // Only a leading tag that closes with "] " is cut; other text is returned unchanged, so a
    // message is never lost.
    auto end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

}  // namespace

// Reads the whole file into memory and hands it to parse() with the path as the source, so errors
// name the file.
InputConfig::LoadResult InputConfig::load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return LoadResult{std::nullopt, str(path, ": cannot open the input configuration")};
  std::ostringstream text;
  text << file.rdbuf();
  // Checks for a failed read after the copy. An empty file is not a read error: it reaches parse()
  // as empty text and comes back as an error from there.
  if (file.bad()) return LoadResult{std::nullopt, str(path, ": read error")};
  return parse(text.str(), path);
}

InputConfig::LoadResult InputConfig::parse(std::string_view jsonText, std::string_view source) {
  // Size and nesting limits first, as for every JSON data file.
  if (std::string refused = JsonGuard::check(jsonText, std::string(source)); !refused.empty()) {
    return LoadResult{std::nullopt, refused};
  }
  // Declared outside both try blocks because the readers in the second one refer into it.
  Json root;
  try {
    root = Json::parse(jsonText.begin(), jsonText.end());
  } catch (const Json::exception& e) {
    // Syntax errors, and numbers too large for a double ("1e999").
    return LoadResult{std::nullopt, str(source, ": ", withoutExceptionTag(e.what()))};
  }
  try {
    FieldReader top(root, "top level", {"axes", "buttons"});
    // Both lists must be present even if empty: array() would read a missing one as empty, hiding
    // the omission. {"axes": [], "buttons": []} loads as a configuration with nothing in it.
    if (top.find("axes") == nullptr) top.fail("missing \"axes\"");
    if (top.find("buttons") == nullptr) top.fail("missing \"buttons\"");
    InputConfig config;
    std::set<std::string> seen;
    const Json& axes = top.array("axes");
    for (std::size_t i = 0; i < axes.size(); ++i) {
      std::string where = entryName("axes", i, axes[i]);
      Axis axis = readAxis(axes[i], where);
      // The first definition is kept in the set and the second one fails, unlike addAxis(), which
      // replaces.
      if (!seen.insert(axis.name).second) throw EntryError(str(where, ": axis name defined twice"));
      config.axes_.push_back(std::move(axis));
    }
    // Axes and buttons have separate name spaces, so an axis and a button may both be called
    // "Fire".
    seen.clear();
    const Json& buttons = top.array("buttons");
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      std::string where = entryName("buttons", i, buttons[i]);
      Button button = readButton(buttons[i], where);
      if (!seen.insert(button.name).second) throw EntryError(str(where, ": button name defined twice"));
      config.buttons_.push_back(std::move(button));
    }
    return LoadResult{std::move(config), {}};
  } catch (const EntryError& e) {
    return LoadResult{std::nullopt, str(source, ": ", e.what())};
  } catch (const std::exception& e) {
    // Anything nlohmann throws past our checks is still a bad file, not a crash.
    return LoadResult{std::nullopt, str(source, ": ", withoutExceptionTag(e.what()))};
  }
}

// Scans in order and compares names exactly, case included. The pointer refers into the vector, so
// it must not be kept across an addAxis() call that may grow it.
const InputConfig::Axis* InputConfig::findAxis(std::string_view name) const {
  for (const Axis& axis : axes_) {
    if (axis.name == name) return &axis;
  }
  return nullptr;
}

// Both lists are replaced together; an empty one clears that kind of binding. Mouse buttons stay
// as they were, and the "binds nothing" check of the file reader is not repeated here.
bool InputConfig::setButtonBindings(std::string_view name, std::vector<KeyCode> keys, std::vector<GamepadButton> pads) {
  for (Button& button : buttons_) {
    if (button.name != name) continue;
    button.keys = std::move(keys);
    button.gamepadButtons = std::move(pads);
    return true;
  }
  return false;
}

const InputConfig::Button* InputConfig::findButton(std::string_view name) const {
  for (const Button& button : buttons_) {
    if (button.name == name) return &button;
  }
  return nullptr;
}

// Replaces the whole entry in its existing position, merging nothing from the old one, or appends.
// The limits readAxis() enforces are not applied, so the caller is responsible for ranges and
// bindings.
void InputConfig::addAxis(Axis axis) {
  for (Axis& existing : axes_) {
    if (existing.name == axis.name) {
      existing = std::move(axis);
      return;
    }
  }
  axes_.push_back(std::move(axis));
}

// Same replace-or-append rule as addAxis(). Keeping names unique matters because the look-ups stop
// at the first match.
void InputConfig::addButton(Button button) {
  for (Button& existing : buttons_) {
    if (existing.name == button.name) {
      existing = std::move(button);
      return;
    }
  }
  buttons_.push_back(std::move(button));
}

}  // namespace fw
