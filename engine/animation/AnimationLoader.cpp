/*
 * Turns the JSON of a clip or a controller into the objects the animator plays, stopping at the
 * first bad value with an AnimationAssetError. The public functions parse text or a file through
 * SceneBuilder and hand the document to a Reader, which walks down it carrying the JSON pointer of
 * its current place for error messages. Reading order matters in a controller: parameters come
 * before layers, because states and conditions look them up by name, and a layer's states come
 * before its transitions. Names are resolved to indices here, and clips are added to the
 * controller as the states that use them are read.
 */
#include "engine/animation/AnimationLoader.h"

#include <cmath>
#include <initializer_list>
#include <string_view>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationAssetError.h"
#include "engine/animation/AnimationAssets.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/math/Euler.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"

namespace fw {

namespace {

using json = nlohmann::json;

// Reserved as the source of a transition; state() refuses it as a state name, so the text has one
// meaning in "from".
constexpr const char* kAnyState = "Any State";

// A JSON pointer step: "~" and "/" inside a key are escaped as "~0" and "~1".
std::string step(const std::string& pointer, std::string_view key) {
  // The key "root/Hips" below "/curves" gives "/curves/root~1Hips". One pass over the characters
  // keeps the escapes apart: a key that already contains "~1" comes out as "~01".
  std::string out = pointer + "/";
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}
std::string step(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

// Makes the default name of an asset: "ride.clip.json" with the suffix ".clip.json" gives "ride".
// Without that suffix only the last extension goes, so "ride.v2.json" gives "ride.v2".
std::string stemOf(const std::string& displayName, const char* suffix) {
  std::string name = std::filesystem::path(displayName).filename().string();
  std::string_view sfx(suffix);
  if (name.size() > sfx.size() && name.compare(name.size() - sfx.size(), sfx.size(), sfx) == 0) {
    return name.substr(0, name.size() - sfx.size());
  }
  return std::filesystem::path(name).stem().string();
}

// Reads one document, failing with the file, the pointer and what was expected.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // Does not return, and the checks below rely on that: code after a failed test may assume the
  // test held. An empty pointer is the document's root and is shown as "/".
  [[noreturn]] void fail(const std::string& pointer, const std::string& expected, const json& got) const {
    throw AnimationAssetError(str(file_, ": at ", pointer.empty() ? "/" : pointer, ": expected ", expected, ", got ",
                                  JsonText::shortDump(got)));
  }

  // Refuses unknown keys, so a misspelt optional key is reported instead of silently leaving its
  // default in place. "comment" is let through in each object checked here. Callers may use
  // contains() and [] afterwards, because the value is known to be an object.
  void object(const json& j, const std::string& ptr, const char* what, std::initializer_list<const char*> keys) const {
    if (!j.is_object()) fail(ptr, what, j);
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "comment") continue;
      bool known = false;
      std::string list;
      for (const char* k : keys) {
        known = known || it.key() == k;
        list += (list.empty() ? "" : ", ") + std::string(k);
      }
      if (!known) fail(step(ptr, it.key()), str("one of the keys ", list), it.value());
    }
  }

  float number(const json& j, const std::string& ptr, const char* what) const {
    if (!j.is_number()) fail(ptr, what, j);
    // The finite test comes after narrowing to float, so a number that fits a double but not a
    // float, such as 1e300, is refused instead of going on as infinity.
    float v = j.get<float>();
    if (!std::isfinite(v)) fail(ptr, what, j);
    return v;
  }
  float numberAt(const json& obj, const std::string& ptr, const char* key, const char* what, float fallback) const {
    // The fallback stands in for an absent key only; an explicit null goes on to number() and
    // fails there.
    if (!obj.contains(key)) return fallback;
    return number(obj[key], step(ptr, key), what);
  }
  bool boolAt(const json& obj, const std::string& ptr, const char* key, bool fallback) const {
    if (!obj.contains(key)) return fallback;
    // Only JSON booleans pass; 0 and 1 are refused.
    if (!obj[key].is_boolean()) fail(step(ptr, key), "true or false", obj[key]);
    return obj[key].get<bool>();
  }
  std::string text(const json& j, const std::string& ptr, const char* what) const {
    // An empty string fails just like a wrong type, so names read through here have at least one
    // character.
    if (!j.is_string() || j.get<std::string>().empty()) fail(ptr, what, j);
    return j.get<std::string>();
  }
  const json& required(const json& obj, const std::string& ptr, const char* key, const char* what) const {
    // The check has to come first, because [] on a const json object is undefined for a key that
    // is not there. The error points at the enclosing object, as the absent key has no place of
    // its own. The returned reference points into the document and lives only as long as it does.
    if (!obj.contains(key)) fail(ptr, str(what, " under \"", key, "\""), obj);
    return obj[key];
  }

  // ---- clips ----------------------------------------------------------------

  std::shared_ptr<AnimationClip> clip(const json& j, const std::string& ptr, const std::string& defaultName) const {
    // Reads both a clip file, where ptr is empty, and a clip written inline in a controller, where
    // ptr leads to it. That is why the default name comes from the caller: the file's stem or a
    // name made from the state.
    object(j, ptr, "a clip object", {"name", "length", "loop", "curves", "events"});
    auto c = std::make_shared<AnimationClip>();
    c->name = j.contains("name") ? text(j["name"], step(ptr, "name"), "a clip name") : defaultName;
    // The length is read before curves and events because their times are checked against it.
    c->length = number(required(j, ptr, "length", "a clip length in seconds"), step(ptr, "length"),
                       "a clip length in seconds above 0");
    if (!(c->length > 0.0f)) fail(step(ptr, "length"), "a clip length in seconds above 0", j["length"]);
    c->loop = boolAt(j, ptr, "loop", false);
    if (j.contains("curves")) {
      const json& curves = j["curves"];
      const std::string cptr = step(ptr, "curves");
      if (!curves.is_object()) fail(cptr, "an object of bone path → channels", curves);
      for (auto it = curves.begin(); it != curves.end(); ++it) {
        // The bone path is the key of a JSON object, so a clip ends up with at most one curve per
        // path.
        c->curves.push_back(curve(it.key(), it.value(), step(cptr, it.key()), c->length));
      }
    }
    if (j.contains("events")) {
      const json& events = j["events"];
      const std::string eptr = step(ptr, "events");
      if (!events.is_array()) fail(eptr, "a list of events", events);
      for (std::size_t i = 0; i < events.size(); ++i) c->events.push_back(event(events[i], step(eptr, i), c->length));
    }
    // Events may stand in any order in the file and get sorted here. Keys are stricter: keys() has
    // already refused a list that goes back in time.
    c->sortKeys();
    return c;
  }

  // Builds one bone's curve. Each channel is optional, but at least one must be there, and Euler
  // and quaternion keys end up in the same rotation channel.
  BoneCurve curve(const std::string& path, const json& j, const std::string& ptr, float length) const {
    object(j, ptr, "a curve object with rotation, quaternion, position or scale keys",
           {"rotation", "quaternion", "position", "scale"});
    // The size test guards front() and back(), which are undefined on an empty string, and lets
    // the empty path through.
    if (path.size() > 0 && (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)) {
      fail(ptr, "a bone path like \"root/Hips/Spine\" (no leading, trailing or double slash)", json(path));
    }
    // Both forms append to c.rotation, so accepting both would put two separate time sequences one
    // after the other in one channel.
    if (j.contains("rotation") && j.contains("quaternion")) {
      fail(step(ptr, "quaternion"), "either \"rotation\" or \"quaternion\" keys, not both", j["quaternion"]);
    }
    BoneCurve c;
    c.path = path;
    if (j.contains("rotation")) {
      for (const Key& k : keys(j["rotation"], step(ptr, "rotation"), 3, length, "[time, x, y, z] (Euler degrees)")) {
        // Euler angles are converted once at load, so a clip holds quaternions whichever form the
        // file used.
        c.rotation.push_back({k.time, Euler::toQuat(glm::vec3(k.v[0], k.v[1], k.v[2]))});
      }
    }
    if (j.contains("quaternion")) {
      const std::string qptr = step(ptr, "quaternion");
      // Counts along with the loop so that an error can name the key; keys() returns one entry per
      // list item in the same order, so the index fits the JSON.
      std::size_t i = 0;
      for (const Key& k : keys(j["quaternion"], qptr, 4, length, "[time, x, y, z, w]")) {
        // The file puts w last while the glm constructor takes it first: [0, 0, 0, 0, 1] is time 0
        // and the identity rotation, built as quat(1, 0, 0, 0).
        glm::quat q(k.v[3], k.v[0], k.v[1], k.v[2]);
        float len = glm::length(q);
        // A length this close to zero gives no direction to normalize, and the division below
        // could produce infinities or NaN. Other lengths are scaled to 1, so x, y, z, w of 0, 0,
        // 0, 2 is stored as 0, 0, 0, 1.
        if (!(len > 1e-6f)) fail(step(qptr, i), "a quaternion of non-zero length", j["quaternion"][i]);
        c.rotation.push_back({k.time, q / len});
        ++i;
      }
    }
    if (j.contains("position")) {
      for (const Key& k : keys(j["position"], step(ptr, "position"), 3, length, "[time, x, y, z]")) {
        c.position.push_back({k.time, glm::vec3(k.v[0], k.v[1], k.v[2])});
      }
    }
    if (j.contains("scale")) {
      for (const Key& k : keys(j["scale"], step(ptr, "scale"), 3, length, "[time, x, y, z]")) {
        c.scale.push_back({k.time, glm::vec3(k.v[0], k.v[1], k.v[2])});
      }
    }
    // Reached by a curve object with no channel at all, such as {}; an empty key list has already
    // failed in keys().
    if (c.channels() == 0) fail(ptr, "at least one key in rotation, quaternion, position or scale", j);
    return c;
  }

  // One key as read, before it becomes a rotation or a vector. With three values the fourth slot
  // stays 0.
  struct Key {
    float time;
    float v[4];
  };

  // Reads a channel's key list; `values` counts the numbers after the time, so 3 expects lists of
  // four numbers. `shape` is used for the error text only.
  std::vector<Key> keys(const json& j, const std::string& ptr, int values, float length, const char* shape) const {
    if (!j.is_array() || j.empty()) fail(ptr, str("a list of keys ", shape), j);
    std::vector<Key> out;
    // Lies below the lowest time allowed, so the first key passes the order check.
    float previous = -1.0f;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const json& k = j[i];
      const std::string kptr = step(ptr, i);
      if (!k.is_array() || k.size() != static_cast<std::size_t>(values) + 1) fail(kptr, str("a key ", shape), k);
      Key key{};
      key.time = number(k[0], step(kptr, 0), "a key time in seconds");
      // The small allowance absorbs rounding in written files: in a clip of length 1.3333 a key at
      // 1.33334 is still accepted.
      if (key.time < 0.0f || key.time > length + 1e-4f) {
        fail(step(kptr, 0), str("a key time within the clip (0..", length, " s)"), k[0]);
      }
      // Equal times pass, so one time can carry two keys: 0, 0.5, 0.5 is accepted and 0, 0.5, 0.4
      // is refused.
      if (key.time < previous)
        fail(step(kptr, 0), str("key times in order (the previous key is at ", previous, " s)"), k[0]);
      previous = key.time;
      for (int v = 0; v < values; ++v) {
        key.v[v] = number(k[static_cast<std::size_t>(v) + 1], step(kptr, static_cast<std::size_t>(v) + 1), "a number");
      }
      out.push_back(key);
    }
    return out;
  }

  AnimationEvent event(const json& j, const std::string& ptr, float length) const {
    object(j, ptr, "an event object {\"time\": seconds, \"function\": \"Name\"}", {"time", "function", "arg"});
    AnimationEvent e;
    e.time =
        number(required(j, ptr, "time", "an event time in seconds"), step(ptr, "time"), "an event time in seconds");
    // The same allowance as for key times, so an event may be stored slightly past the clip's
    // length.
    if (e.time < 0.0f || e.time > length + 1e-4f) {
      fail(step(ptr, "time"), str("an event time within the clip (0..", length, " s)"), j["time"]);
    }
    e.functionName =
        text(required(j, ptr, "function", "an operation name"), step(ptr, "function"), "an operation name");
    // A null argument counts the same as a missing one: the event carries none.
    if (j.contains("arg") && !j["arg"].is_null()) {
      const json& a = j["arg"];
      if (a.is_boolean())
        e.arg = a.get<bool>();
      else if (a.is_number_integer())
        e.arg = a.get<int>();
      else if (a.is_number())
        e.arg = number(a, step(ptr, "arg"), "a finite number");
      else if (a.is_string())
        e.arg = a.get<std::string>();
      else
        fail(step(ptr, "arg"), "true/false, an integer, a number or a string", a);
    }
    return e;
  }

  // ---- controllers ------------------------------------------------------------

  std::shared_ptr<AnimatorController> controller(const json& j, const AnimationLoader::ClipResolver& resolve,
                                                 const std::string& defaultName) {
    // Reads the whole controller from the document's root, hence the empty pointer and the fixed
    // "/..." paths below.
    object(j, "", "a controller object with \"layers\"", {"name", "parameters", "avatar", "layers"});
    auto c = std::make_shared<AnimatorController>();
    c->name = j.contains("name") ? text(j["name"], "/name", "a controller name") : defaultName;
    // Must come before the layers: parameterRef() searches c->parameters while states and
    // transitions are read, and would find nothing otherwise.
    if (j.contains("parameters")) parameters(*c, j["parameters"], "/parameters");
    if (j.contains("avatar")) avatar(*c, j["avatar"], "/avatar");
    const json& layers = required(j, "", "layers", "a list of layers");
    if (!layers.is_array() || layers.empty()) fail("/layers", "a list of at least one layer", layers);
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      const std::string lptr = step("/layers", i);
      // The layer reader gets the controller as well, because reading states adds their clips to
      // it.
      c->layers.push_back(layer(*c, layers[i], lptr, resolve));
      if (!names.insert(c->layers.back().name).second) {
        // layers[i]["name"] is known to exist here, since layer() would have failed without it.
        fail(step(lptr, "name"), "a layer name not used before", layers[i]["name"]);
      }
    }
    // Runs last, once parameters, avatar, clips and layers are all in place.
    c->finalize();
    return c;
  }

  // The order in the file is kept: a parameter's place in this list is the index that states,
  // blend trees and conditions store.
  void parameters(AnimatorController& c, const json& list, const std::string& ptr) const {
    if (!list.is_array()) fail(ptr, "a list of parameters", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& p = list[i];
      const std::string pptr = step(ptr, i);
      object(p, pptr, "a parameter {\"name\", \"type\", \"default\"}", {"name", "type", "default"});
      AnimatorParameter param;
      param.name = text(required(p, pptr, "name", "a parameter name"), step(pptr, "name"), "a parameter name");
      // Names must be unique because references find a parameter by name alone.
      if (c.findParameter(param.name) >= 0) fail(step(pptr, "name"), "a parameter name not used before", p["name"]);
      std::string type = text(required(p, pptr, "type", "a parameter type"), step(pptr, "type"),
                              "a parameter type: float, int, bool or trigger");
      const std::string dptr = step(pptr, "default");
      if (type == "float") {
        param.type = AnimatorParameterType::Float;
        param.defaultFloat = numberAt(p, pptr, "default", "a number", 0.0f);
      } else if (type == "int") {
        param.type = AnimatorParameterType::Int;
        if (p.contains("default")) {
          // A whole number written as 2.0 is refused here, because JSON parsing makes it a float.
          if (!p["default"].is_number_integer()) fail(dptr, "an integer", p["default"]);
          param.defaultInt = p["default"].get<int>();
        }
      } else if (type == "bool") {
        param.type = AnimatorParameterType::Bool;
        param.defaultBool = boolAt(p, pptr, "default", false);
      } else if (type == "trigger") {
        param.type = AnimatorParameterType::Trigger;
        // The mere presence of the key fails, even with null or false as its value.
        if (p.contains("default")) fail(dptr, "no default for a trigger (triggers start cleared)", p["default"]);
      } else {
        fail(step(pptr, "type"), "a parameter type: float, int, bool or trigger", p["type"]);
      }
      c.parameters.push_back(param);
    }
  }

  // Fills the avatar slot of each listed humanoid bone with a bone path; bones not listed keep the
  // controller's initial value. object() cannot serve here because the allowed keys are the bone
  // names, so "comment" is let through by hand.
  void avatar(AnimatorController& c, const json& j, const std::string& ptr) const {
    if (!j.is_object()) fail(ptr, "an object of humanoid bone name → bone path", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "comment") continue;
      std::optional<HumanBone> bone = humanBoneFromName(it.key());
      if (!bone) {
        std::string list;
        for (int b = 0; b < kHumanBoneCount; ++b)
          list += (b ? ", " : "") + std::string(humanBoneName(static_cast<HumanBone>(b)));
        fail(step(ptr, it.key()), str("a humanoid bone name (", list, ")"), json(it.key()));
      }
      c.avatar[static_cast<std::size_t>(*bone)] = text(it.value(), step(ptr, it.key()), "a bone path");
    }
  }

  // Turns a parameter name into its index and checks that its type suits the use, so a returned
  // index is valid in c.parameters. A blend parameter declared as int, for example, fails with
  // both the wanted and the actual type in the message.
  int parameterRef(const AnimatorController& c, const json& j, const std::string& ptr, const char* what,
                   std::initializer_list<AnimatorParameterType> allowed) const {
    std::string name = text(j, ptr, what);
    int index = c.findParameter(name);
    if (index < 0) fail(ptr, str("a parameter of this controller (", what, ")"), j);
    AnimatorParameterType type = c.parameters[static_cast<std::size_t>(index)].type;
    std::string list;
    bool fits = false;
    for (AnimatorParameterType t : allowed) {
      fits = fits || t == type;
      list += (list.empty() ? "" : " or ") + std::string(parameterTypeName(t));
    }
    if (!fits) fail(ptr, str("a ", list, " parameter (\"", name, "\" is a ", parameterTypeName(type), ")"), j);
    return index;
  }

  // Accepts either an inline clip object or a reference for the resolver, adds the clip to the
  // controller and returns its index in c.clips. `ownerName` names an inline clip that has no name
  // of its own.
  int clipRef(AnimatorController& c, const json& j, const std::string& ptr,
              const AnimationLoader::ClipResolver& resolve, const std::string& ownerName) const {
    if (j.is_object()) return c.addClip(clip(j, ptr, ownerName));
    std::string ref = text(j, ptr, "a clip file (\"animation/clips/name.clip.json\") or an inline clip object");
    std::shared_ptr<const AnimationClip> loaded;
    try {
      loaded = resolve(ref);
    } catch (const AnimationAssetError& e) {
      // The clip file's own error is wrapped, so the message gives both the place in the
      // controller that names the clip and the place inside the clip file that is wrong.
      fail(ptr, str("a clip that loads (", e.what(), ")"), j);
    }
    // A resolver passed in by a caller may return null. Refusing it here matters because state()
    // and blendTree() read the added clip's loop flag through the pointer straight away.
    if (!loaded) fail(ptr, "a clip that loads", j);
    return c.addClip(std::move(loaded));
  }

  // Reads one layer in dependency order: states first, then the default state and the transitions,
  // which name states and store their indices.
  AnimatorLayer layer(AnimatorController& c, const json& j, const std::string& ptr,
                      const AnimationLoader::ClipResolver& resolve) const {
    object(j, ptr, "a layer object with \"name\" and \"states\"",
           {"name", "weight", "blending", "mask", "ikPass", "defaultState", "states", "transitions"});
    AnimatorLayer l;
    l.name = text(required(j, ptr, "name", "a layer name"), step(ptr, "name"), "a layer name");
    l.defaultWeight = numberAt(j, ptr, "weight", "a layer weight 0..1", 1.0f);
    // The fallback 1.0 passes this check itself, so j["weight"] is read only when the file has
    // that key. The same holds for duration, offset and timeScale further down; a new fallback has
    // to stay inside its range.
    if (l.defaultWeight < 0.0f || l.defaultWeight > 1.0f) fail(step(ptr, "weight"), "a layer weight 0..1", j["weight"]);
    if (j.contains("blending")) {
      std::string b = text(j["blending"], step(ptr, "blending"), "\"override\" or \"additive\"");
      if (b == "override")
        l.blending = LayerBlending::Override;
      else if (b == "additive")
        l.blending = LayerBlending::Additive;
      else
        fail(step(ptr, "blending"), "\"override\" or \"additive\"", j["blending"]);
    }
    if (j.contains("mask")) {
      const json& m = j["mask"];
      if (!m.is_array()) fail(step(ptr, "mask"), "a list of bone paths", m);
      for (std::size_t i = 0; i < m.size(); ++i) {
        // Checked by hand instead of with text(), which would refuse an empty string; the mask
        // accepts one, as curve() accepts an empty bone path.
        if (!m[i].is_string()) fail(step(step(ptr, "mask"), i), "a bone path", m[i]);
        l.mask.push_back(m[i].get<std::string>());
      }
    }
    l.ikPass = boolAt(j, ptr, "ikPass", false);
    const json& states = required(j, ptr, "states", "a list of states");
    const std::string sptr = step(ptr, "states");
    if (!states.is_array() || states.empty()) fail(sptr, "a list of at least one state", states);
    for (std::size_t i = 0; i < states.size(); ++i) {
      l.states.push_back(state(c, states[i], step(sptr, i), resolve));
      // Compares the state just added with those before it; k + 1 keeps the last one from being
      // compared with itself.
      for (std::size_t k = 0; k + 1 < l.states.size(); ++k) {
        if (l.states[k].name == l.states.back().name) {
          fail(step(step(sptr, i), "name"), "a state name not used before in this layer", states[i]["name"]);
        }
      }
    }
    // Finds a state of this layer by name, so l.states must be complete before the first call. The
    // cast to int matters: the return type is deduced, and both returns have to agree. No return
    // follows fail() because it does not come back.
    auto stateIndex = [&](const json& name, const std::string& at, bool allowAny) {
      std::string n = text(name, at, "a state name");
      if (allowAny && n == kAnyState) return AnimatorTransition::kAnyState;
      for (std::size_t s = 0; s < l.states.size(); ++s) {
        if (l.states[s].name == n) return static_cast<int>(s);
      }
      fail(at, allowAny ? "a state of this layer or \"Any State\"" : "a state of this layer", name);
    };
    // Without the key the layer keeps the default state AnimatorLayer starts with.
    if (j.contains("defaultState")) l.defaultState = stateIndex(j["defaultState"], step(ptr, "defaultState"), false);
    if (j.contains("transitions")) {
      const json& list = j["transitions"];
      const std::string tptr = step(ptr, "transitions");
      if (!list.is_array()) fail(tptr, "a list of transitions", list);
      for (std::size_t i = 0; i < list.size(); ++i) {
        const json& t = list[i];
        const std::string at = step(tptr, i);
        object(t, at, "a transition {\"from\", \"to\", ...}",
               {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
        AnimatorTransition tr;
        // Only the source may be "Any State"; a destination has to be one real state.
        tr.from = stateIndex(required(t, at, "from", "a source state"), step(at, "from"), true);
        tr.to = stateIndex(required(t, at, "to", "a destination state"), step(at, "to"), false);
        if (t.contains("exitTime")) {
          // A separate flag is needed because 0 is a valid exit time and cannot also mean "none".
          // There is no upper limit, so 1.5 is accepted.
          tr.hasExitTime = true;
          tr.exitTime = number(t["exitTime"], step(at, "exitTime"), "a normalized exit time (0 or more)");
          if (tr.exitTime < 0.0f) fail(step(at, "exitTime"), "a normalized exit time (0 or more)", t["exitTime"]);
        }
        // Duration is in seconds while exit time and offset are fractions, so a duration of 0.25
        // does not grow with the clip's length.
        tr.duration = numberAt(t, at, "duration", "a cross-fade in seconds (0 or more)", 0.0f);
        if (tr.duration < 0.0f) fail(step(at, "duration"), "a cross-fade in seconds (0 or more)", t["duration"]);
        tr.offset = numberAt(t, at, "offset", "a normalized start time 0..1", 0.0f);
        if (tr.offset < 0.0f || tr.offset > 1.0f) fail(step(at, "offset"), "a normalized start time 0..1", t["offset"]);
        tr.canTransitionToSelf = boolAt(t, at, "canTransitionToSelf", false);
        if (t.contains("conditions")) {
          const json& conds = t["conditions"];
          const std::string cptr = step(at, "conditions");
          if (!conds.is_array()) fail(cptr, "a list of conditions", conds);
          for (std::size_t k = 0; k < conds.size(); ++k) tr.conditions.push_back(condition(c, conds[k], step(cptr, k)));
        }
        // An empty "conditions" list counts as none, so it needs an exit time just like a missing
        // list.
        if (tr.conditions.empty() && !tr.hasExitTime) {
          fail(at, "a transition with conditions or an \"exitTime\" (it would fire at once, every step)", t);
        }
        l.transitions.push_back(std::move(tr));
      }
    }
    return l;
  }

  // The mode decides the rest: which parameter types fit and whether a threshold is required or
  // refused. {"parameter": "speed", "mode": "greater", "threshold": 0.5} needs "speed" to be a
  // float or an int and stores its index with 0.5.
  AnimatorCondition condition(const AnimatorController& c, const json& j, const std::string& ptr) const {
    object(j, ptr, "a condition {\"parameter\", \"mode\", \"threshold\"}", {"parameter", "mode", "threshold"});
    using T = AnimatorParameterType;
    using M = AnimatorConditionMode;
    AnimatorCondition cond;
    const std::string pptr = step(ptr, "parameter");
    // Only fetched here; its type can be checked once the mode is known.
    const json& param = required(j, ptr, "parameter", "a parameter name");
    std::string mode = text(required(j, ptr, "mode", "a condition mode"), step(ptr, "mode"), "a condition mode");
    bool needsThreshold = true;
    if (mode == "greater" || mode == "less") {
      cond.mode = mode == "greater" ? M::Greater : M::Less;
      cond.parameter = parameterRef(c, param, pptr, "a number to compare", {T::Float, T::Int});
    } else if (mode == "equals" || mode == "notEquals") {
      cond.mode = mode == "equals" ? M::Equals : M::NotEquals;
      cond.parameter = parameterRef(c, param, pptr, "a number to compare", {T::Int, T::Float});
    } else if (mode == "if" || mode == "ifNot") {
      cond.mode = mode == "if" ? M::If : M::IfNot;
      // "if" also accepts a trigger, but "ifNot" takes a bool only.
      cond.parameter = mode == "if" ? parameterRef(c, param, pptr, "a flag", {T::Bool, T::Trigger})
                                    : parameterRef(c, param, pptr, "a flag", {T::Bool});
      needsThreshold = false;
    } else if (mode == "trigger") {
      cond.mode = M::Trigger;
      cond.parameter = parameterRef(c, param, pptr, "a trigger", {T::Trigger});
      needsThreshold = false;
    } else {
      fail(step(ptr, "mode"), "a condition mode: greater, less, equals, notEquals, if, ifNot or trigger", j["mode"]);
    }
    if (needsThreshold) {
      cond.threshold =
          number(required(j, ptr, "threshold", "a threshold"), step(ptr, "threshold"), "a threshold number");
    } else if (j.contains("threshold")) {
      // A threshold that would have no effect is reported, as it hints at a wrong mode.
      fail(step(ptr, "threshold"), str("no threshold for mode \"", mode, "\""), j["threshold"]);
    }
    return cond;
  }

  // Reads one state, whose motion is either a single clip or a blend tree. Clips are added to the
  // controller on the way, and the state keeps indices.
  AnimatorState state(AnimatorController& c, const json& j, const std::string& ptr,
                      const AnimationLoader::ClipResolver& resolve) const {
    object(j, ptr, "a state object with \"name\" and a \"clip\" or \"blendTree\"",
           {"name", "clip", "blendTree", "speed", "speedParameter", "loop"});
    AnimatorState s;
    s.name = text(required(j, ptr, "name", "a state name"), step(ptr, "name"), "a state name");
    if (s.name == kAnyState) fail(step(ptr, "name"), "a state name other than \"Any State\"", j["name"]);
    // The two tests are equal when both keys are present or both are missing, and either case is
    // an error.
    if (j.contains("clip") == j.contains("blendTree"))
      fail(ptr, "a state with either a \"clip\" or a \"blendTree\"", j);
    bool clipsLoop = true;
    if (j.contains("clip")) {
      s.clip = clipRef(c, j["clip"], step(ptr, "clip"), resolve, s.name);
      // The clip's own loop flag becomes the state's default.
      clipsLoop = c.clips[static_cast<std::size_t>(s.clip)].clip->loop;
    } else {
      // Sets clipsLoop through its last argument: true only when all the tree's clips loop.
      s.blendTree = blendTree(c, j["blendTree"], step(ptr, "blendTree"), resolve, s.name, clipsLoop);
    }
    // Any finite number is accepted, zero and negative ones included.
    s.speed = numberAt(j, ptr, "speed", "a playback speed", 1.0f);
    if (j.contains("speedParameter")) {
      s.speedParameter = parameterRef(c, j["speedParameter"], step(ptr, "speedParameter"), "a speed multiplier",
                                      {AnimatorParameterType::Float});
    }
    // An explicit "loop" wins over what the clips say. Without it, a tree of one looping and one
    // non-looping clip gives a state that does not loop.
    s.loop = boolAt(j, ptr, "loop", clipsLoop);
    return s;
  }

  // Reads a tree of clips blended by one parameter (1d) or two (2d). The type is read first
  // because it decides which keys the tree and its children must have.
  BlendTree blendTree(AnimatorController& c, const json& j, const std::string& ptr,
                      const AnimationLoader::ClipResolver& resolve, const std::string& stateName, bool& allLoop) const {
    object(j, ptr, "a blend tree {\"type\", \"parameter(s)\", \"children\"}",
           {"type", "parameter", "parameters", "children"});
    BlendTree tree;
    std::string type = text(required(j, ptr, "type", "a blend tree type"), step(ptr, "type"), "a blend tree type");
    const char* kTypes = "a blend tree type: 1d, simpleDirectional2d, freeformDirectional2d or freeformCartesian2d";
    if (type == "1d")
      tree.type = BlendTreeType::Simple1D;
    else if (type == "simpleDirectional2d")
      tree.type = BlendTreeType::SimpleDirectional2D;
    else if (type == "freeformDirectional2d")
      tree.type = BlendTreeType::FreeformDirectional2D;
    else if (type == "freeformCartesian2d")
      tree.type = BlendTreeType::FreeformCartesian2D;
    else
      fail(step(ptr, "type"), kTypes, j["type"]);
    const bool is1D = tree.type == BlendTreeType::Simple1D;
    if (is1D) {
      // object() above lets both "parameter" and "parameters" through, so the one that does not
      // belong to this type has to be refused here.
      if (j.contains("parameters")) fail(step(ptr, "parameters"), "one \"parameter\" for a 1d tree", j["parameters"]);
      tree.parameterX = parameterRef(c, required(j, ptr, "parameter", "the blend parameter"), step(ptr, "parameter"),
                                     "the blend parameter", {AnimatorParameterType::Float});
    } else {
      if (j.contains("parameter")) fail(step(ptr, "parameter"), "two \"parameters\" for a 2d tree", j["parameter"]);
      const json& params = required(j, ptr, "parameters", "two blend parameters");
      const std::string pptr = step(ptr, "parameters");
      if (!params.is_array() || params.size() != 2) fail(pptr, "two blend parameters [\"x\", \"y\"]", params);
      // Order counts: the first name drives x and the second y of the child positions.
      tree.parameterX =
          parameterRef(c, params[0], step(pptr, 0), "the x blend parameter", {AnimatorParameterType::Float});
      tree.parameterY =
          parameterRef(c, params[1], step(pptr, 1), "the y blend parameter", {AnimatorParameterType::Float});
    }
    const json& children = required(j, ptr, "children", "a list of child motions");
    const std::string cptr = step(ptr, "children");
    if (!children.is_array() || children.empty()) fail(cptr, "a list of at least one child motion", children);
    // Starts true and is lowered by the first clip that does not loop; the list is known not to be
    // empty, so the result always rests on at least one clip.
    allLoop = true;
    for (std::size_t i = 0; i < children.size(); ++i) {
      const json& ch = children[i];
      const std::string at = step(cptr, i);
      if (is1D) {
        // The allowed keys depend on the type, so a "position" in a 1d tree or a "threshold" in a
        // 2d one is reported as unknown.
        object(ch, at, "a child {\"threshold\", \"clip\"}", {"threshold", "clip", "timeScale"});
      } else {
        object(ch, at, "a child {\"position\", \"clip\"}", {"position", "clip", "timeScale"});
      }
      BlendTreeChild child;
      if (is1D) {
        child.threshold = number(required(ch, at, "threshold", "a threshold"), step(at, "threshold"), "a threshold");
      } else {
        const json& pos = required(ch, at, "position", "a position [x, y]");
        if (!pos.is_array() || pos.size() != 2) fail(step(at, "position"), "a position [x, y]", pos);
        child.position = glm::vec2(number(pos[0], step(step(at, "position"), 0), "a number"),
                                   number(pos[1], step(step(at, "position"), 1), "a number"));
        // Compares with the children read so far; this one is added only at the end of the loop.
        // Positions less than 1e-5 apart count as the same, so [0, 1] and [0, 1.000001] clash.
        for (std::size_t k = 0; k < tree.children.size(); ++k) {
          if (glm::length(tree.children[k].position - child.position) < 1e-5f) {
            fail(step(at, "position"), "a position no other child of this tree has", pos);
          }
        }
      }
      child.timeScale = numberAt(ch, at, "timeScale", "a time scale above 0", 1.0f);
      if (!(child.timeScale > 0.0f)) fail(step(at, "timeScale"), "a time scale above 0", ch["timeScale"]);
      // An inline clip without a name is called after the state and its place in the tree, such as
      // "Move#0" for the first child of "Move".
      child.clip = clipRef(c, required(ch, at, "clip", "a clip"), step(at, "clip"), resolve, str(stateName, "#", i));
      allLoop = allLoop && c.clips[static_cast<std::size_t>(child.clip)].clip->loop;
      tree.children.push_back(child);
    }
    return tree;
  }

 private:
  // Used in error messages only; the Reader does not open it.
  std::string file_;
};

// Changes the parser's SceneError into the error type of this module. clipRef() and the controller
// field reader catch AnimationAssetError only, so a syntax error would otherwise get past them
// without the place that named the file.
json parse(const std::string& text, const std::string& displayName) {
  try {
    return SceneBuilder::parseText(text, displayName);
  } catch (const SceneError& e) {
    throw AnimationAssetError(e.what());
  }
}

// Reads from disk with the same change of error type as parse().
json parseFile(const std::filesystem::path& file) {
  try {
    return SceneBuilder::parseFile(file);
  } catch (const SceneError& e) {
    throw AnimationAssetError(e.what());
  }
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationLoader::clipFromJson(const nlohmann::json& doc,
                                                             const std::string& displayName) {
  // A clip without a "name" is called after its file: "ride.clip.json" gives "ride".
  return Reader(displayName).clip(doc, "", stemOf(displayName, ".clip.json"));
}

std::shared_ptr<AnimationClip> AnimationLoader::clipFromText(const std::string& text, const std::string& displayName) {
  return clipFromJson(parse(text, displayName), displayName);
}

std::shared_ptr<AnimationClip> AnimationLoader::clipFromFile(const std::filesystem::path& file) {
  // The path doubles as the display name, so it appears in error messages and supplies the default
  // name.
  return clipFromJson(parseFile(file), file.string());
}

std::shared_ptr<AnimatorController> AnimationLoader::controllerFromJson(const nlohmann::json& doc,
                                                                        const std::string& displayName,
                                                                        const ClipResolver& clips) {
  // An empty resolver means the shared cache, so controllers that name the same clip file share
  // one clip. A caller can pass its own to supply clips from elsewhere.
  ClipResolver resolve = clips ? clips : ClipResolver(&AnimationAssets::clipReference);
  Reader reader(displayName);
  return reader.controller(doc, resolve, stemOf(displayName, ".controller.json"));
}

std::shared_ptr<AnimatorController> AnimationLoader::controllerFromText(const std::string& text,
                                                                        const std::string& displayName,
                                                                        const ClipResolver& clips) {
  return controllerFromJson(parse(text, displayName), displayName, clips);
}

std::shared_ptr<AnimatorController> AnimationLoader::controllerFromFile(const std::filesystem::path& file,
                                                                        const ClipResolver& clips) {
  // Parses the file anew on each call; sharing one controller between users is the work of
  // AnimationAssets::controller().
  return controllerFromJson(parseFile(file), file.string(), clips);
}

}  // namespace fw
