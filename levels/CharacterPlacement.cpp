/*
 * Turns a level's character and audience entries into scene JSON; no game object is created here.
 * people() hands the level to a Writer, which goes through the characters, then the audiences, and
 * appends their nodes to one "People" object. Each raw entry is read through an Entry, which
 * returns range-checked values and logs the ones it replaces. The nodes refer to templates,
 * animation states and the throwing hand by string, so the names built here have to agree with the
 * content they point at.
 */
#include "levels/CharacterPlacement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"

namespace fw {

namespace {

using json = nlohmann::json;

constexpr const char* kTag = "LEVEL";
constexpr float kStandSide = 1.3f;   // m, a character's stand
// Slightly more than the 1 m between rows (kRowStep), so the stands of neighbouring rows overlap
// by 0.1 m and leave no gap.
constexpr float kStandDepth = 1.1f;  // m, an audience row's stand (across the track)
constexpr float kMinStand = 0.05f;   // m, lower stands are left out
constexpr float kVoiceNear = 6.0f;   // m, full volume of the crowd's cheer
// Shared by the cheer and a taunter's voice; only their near distances differ.
constexpr float kVoiceFar = 70.0f;   // m

json vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

// The parentheses matter: with braces, json could wrap the list in a second array.
json names(const std::vector<std::string>& list) { return json(list); }

// Reads one slot entry, logging what it cannot use.
class Entry {
 public:
  // Unknown keys are reported once, up front, whatever is read later. The set is taken by value so
  // that "comment" can be added without every caller listing it. The entry should be a JSON
  // object, because key() throws on the elements of an array.
  Entry(const json& e, const std::string& file, std::string pointer, std::set<std::string> allowed)
      : e_(e), file_(file), pointer_(std::move(pointer)) {
    allowed.insert("comment");
    for (auto it = e_.begin(); it != e_.end(); ++it) {
      if (!allowed.contains(it.key())) warn(it.key(), "a known key", "ignored");
    }
  }

  bool has(const char* key) const { return e_.contains(key); }

  // The type test comes first because get<float>() throws on a non-number; the finite test drops
  // values too large for a float. An absent key gives the default without a warning. The default
  // itself is not checked against the range, which lets callers pass an out-of-range one as a
  // marker.
  float number(const char* key, float def, float lo, float hi) const {
    if (!e_.contains(key)) return def;
    const json& v = e_[key];
    if (!v.is_number() || !std::isfinite(v.get<float>()) || v.get<float>() < lo || v.get<float>() > hi) {
      warn(key, str("a number ", lo, " .. ", hi), str("using ", def));
      return def;
    }
    return v.get<float>();
  }

  // A number written as 8.0 is refused, since JSON stores it as a float. The range is tested as
  // long long, before narrowing to int could change the value.
  int whole(const char* key, int def, int lo, int hi) const {
    if (!e_.contains(key)) return def;
    const json& v = e_[key];
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
      warn(key, str("a whole number ", lo, " .. ", hi), str("using ", def));
      return def;
    }
    return v.get<int>();
  }

  std::string choice(const char* key, const std::string& def, const std::vector<std::string>& options) const {
    if (!e_.contains(key)) return def;
    const json& v = e_[key];
    if (v.is_string() && std::find(options.begin(), options.end(), v.get<std::string>()) != options.end()) {
      return v.get<std::string>();
    }
    // Builds the quoted list for the message, for example "right", "left".
    std::string list;
    for (const std::string& o : options) list += (list.empty() ? "\"" : ", \"") + o + "\"";
    warn(key, "one of " + list, "using \"" + def + "\"");
    return def;
  }

  // A list of choices; the default when absent, empty or not a list.
  std::vector<std::string> choices(const char* key, const std::vector<std::string>& options) const {
    if (!e_.contains(key)) return options;
    const json& v = e_[key];
    std::vector<std::string> out;
    if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].is_string() && std::find(options.begin(), options.end(), v[i].get<std::string>()) != options.end()) {
          // Order and duplicates are kept: ["ball", "ball", "bottle"] yields three entries.
          out.push_back(v[i].get<std::string>());
        } else {
          warn(str(key, "/", i), "a known kind", "left out");
        }
      }
    }
    // Reached for a value that is not a list, an empty list and a list with no known kind, so the
    // result has entries whenever `options` does.
    if (out.empty()) {
      warn(key, "a list of known kinds", "using all of them");
      return options;
    }
    return out;
  }

  // Joins the entry's pointer and the key into the full JSON pointer, and quotes the value found
  // there, or "nothing" when the entry lacks the key.
  void warn(const std::string& key, const std::string& expected, const std::string& action) const {
    Log::warn(kTag, str(file_, ": at ", pointer_, "/", key, ": expected ", expected, ", got ",
                        e_.contains(key) ? e_[key].dump() : std::string("nothing"), "; ", action));
  }

  const std::string& pointer() const { return pointer_; }

 private:
  // Held by reference: the entry and the file name must outlive this reader.
  const json& e_;
  const std::string& file_;
  std::string pointer_;
};

// A yaw of exactly 0 writes no rotation. The components array is always present, so callers can
// append to it directly.
json object(const std::string& name, const glm::vec3& position, float yaw = 0.0f) {
  json o = {{"name", name}, {"position", vec(position)}};
  if (yaw != 0.0f) o["rotation"] = vec({0.0f, yaw, 0.0f});
  o["components"] = json::array();
  return o;
}

// A wooden stand of `footprint` (x, z) whose top face is centred on `top`
// (in its parent's frame), reaching down `height` m.
json stand(const std::string& name, const glm::vec3& top, float height, const glm::vec3& footprint) {
  // A box is placed by its centre: a top at y = 3 with height 2 puts the centre at y = 2, and the
  // stand spans 1 to 3.
  json o = object(name, top - glm::vec3(0.0f, height / 2, 0.0f));
  o["tag"] = "Ground";
  // The footprint's y is ignored; the height takes its place.
  const glm::vec3 size(footprint.x, height, footprint.z);
  o["components"].push_back(
      {{"type", "MeshRenderer"},
       {"mesh", {{"shape", "box"}, {"size", vec(size)}}},
       {"material",
        {{"color", "#ffffff"},
         {"texture",
          {{"procedural", "noise"}, {"size", 64}, {"scale", 6}, {"colors", json::array({"#8a6542", "#a27a52"})}}},
         {"tiling", json::array({size.x, size.y})},
         {"glossiness", 0.05}}}});
  // The collider has the size of the drawn box, so feet rest on the visible top.
  o["components"].push_back({{"type", "BoxCollider"}, {"size", vec(size)}});
  return o;
}

// Anything but "left" counts as right; callers pass only values that choice() has checked.
float sideSign(const std::string& side) { return side == "left" ? -1.0f : 1.0f; }

// Works on one level for the length of one people() call. `path_` is the scene path of the People
// node itself, needed wherever a component must name another object by its full path.
class Writer {
 public:
  Writer(const LevelSpec& spec, float groundY, const std::string& path) : spec_(spec), groundY_(groundY), path_(path) {}

  json people() {
    json root = object("People", glm::vec3(0.0f));
    // Created first so that the array exists even when every entry is left out.
    root["children"] = json::array();
    for (std::size_t i = 0; i < spec_.characters.size(); ++i) character(root, i);
    for (std::size_t i = 0; i < spec_.audiences.size(); ++i) audience(root, i);
    return root;
  }

 private:
  // Where a stand beside the track at `at` stands: its side's edge plus `distance`.
  glm::vec3 beside(float at, float side, float distance) const {
    LevelSpec::Surface s = spec_.surfaceAt(at);
    // On a track 4 m wide a distance of 2 gives 4 m from the centre line, positive on the right
    // and negative on the left.
    return s.beside(side * (s.width / 2 + distance));
  }

  // A stand under a top at world height `worldTop`, placed at `localTop` in `parent`'s frame.
  void addStand(json& parent, const std::string& name, const glm::vec3& localTop, float worldTop,
                const glm::vec3& footprint) {
    // Two heights are in play: the world one sets how tall the stand is, the local one where it
    // sits in its parent.
    const float height = worldTop - groundY_;
    // This also covers a top that lies below the ground, where the height is negative.
    if (height < kMinStand) return;
    parent["children"].push_back(stand(name, localTop, height, footprint));
  }

  // All the checks that can reject an entry run before anything is added, so a rejected one leaves
  // no stray stand. Names use the entry's position, so leaving one out does not rename those after
  // it.
  void character(json& root, std::size_t index) {
    const json& e = spec_.characters[index];
    const std::string pointer = str("/characters/", index);
    Entry in(e, spec_.file, pointer, {"kind", "at", "side", "distance", "look", "reactive", "attacking", "objects"});
    if (!in.has("at")) {
      in.warn("at", "a distance along the track", "character left out");
      return;
    }
    // -1 lies outside the accepted range, so it can only mean that the value was refused. number()
    // has then logged the reason, and the message below adds the consequence.
    const float at = in.number("at", -1.0f, 0.0f, spec_.length());
    if (at < 0.0f) {
      Log::warn(kTag, str(spec_.file, ": at ", pointer, ": character left out"));
      return;
    }
    // Not read through choice(), whose default would turn an unknown kind into a thrower. Only a
    // missing kind means thrower.
    if (in.has("kind") && !(e["kind"].is_string() && (e["kind"] == "thrower" || e["kind"] == "taunter"))) {
      in.warn("kind", "\"thrower\" or \"taunter\"", "character left out");
      return;
    }
    const bool thrower = !in.has("kind") || e["kind"] == "thrower";
    const float side = sideSign(in.choice("side", "right", {"right", "left"}));
    const float distance = in.number("distance", CharacterPlacement::kCharacterDistance, 0.5f, 30.0f);
    // Without a "look" the position picks one: with six looks, the first and the seventh entry are
    // both Red.
    const std::string look = in.choice("look", CharacterPlacement::looks()[index % CharacterPlacement::looks().size()],
                                       CharacterPlacement::looks());
    const std::string name = str(thrower ? "Thrower_" : "Taunter_", index + 1);
    const glm::vec3 p = beside(at, side, distance);
    // `p` serves as both local and world position, which holds only while People and its parent
    // sit unrotated at the origin. The stand is a sibling of the character and does not turn with
    // it.
    addStand(root, name + "_Stand", p, p.y, glm::vec3(kStandSide));
    // Facing the oncoming rider, half turned to the track.
    const float yaw = glm::degrees(std::atan2(-side, -1.0f)) + spec_.surfaceAt(at).heading;
    // At heading 0 the yaw is -135 degrees on the right and 135 on the left: back along the track
    // and in towards it.
    json o = object(name, p, yaw);
    o["template"] = "Character_" + look;
    if (thrower) {
      const float reactive = in.number("reactive", CharacterPlacement::kReactive, 2.0f, 200.0f);
      float attacking = in.number("attacking", CharacterPlacement::kAttacking, 1.0f, 200.0f);
      // The throwing range must lie inside the waking range. This can trigger on a default too:
      // "reactive" 10 with no "attacking" compares 14 with 10 and ends up at 5.
      if (attacking >= reactive) {
        in.warn("attacking", str("less than reactive (", reactive, ")"), str("using ", reactive / 2));
        attacking = reactive / 2;
      }
      json objects = json::array();
      for (const std::string& k : in.choices("objects", CharacterPlacement::objectKinds())) {
        // "tomato" becomes "template:Thrown_Tomato".
        objects.push_back("template:" + CharacterPlacement::objectTemplate(k));
      }
      // The hand is named by its path from the scene root, such as Course/People/Thrower_3
      // followed by kHandPath. It therefore depends on this object's name and on the bone names
      // inside the template.
      o["components"].push_back({{"type", "CharacterAI"},
                                 {"reactiveDistance", reactive},
                                 {"attackingDistance", attacking},
                                 {"objectTransform", str(path_, "/", name, "/", CharacterPlacement::kHandPath)},
                                 {"objectsToBeThrown", objects},
                                 {"idleAnimations", names(CharacterPlacement::idleStates())},
                                 {"tauntAnimations", names(CharacterPlacement::tauntStates())},
                                 {"throwAnimations", names(CharacterPlacement::throwStates())},
                                 {"victoryAnimations", names(CharacterPlacement::victoryStates())}});
    } else {
      // The constructor accepts these keys for both kinds, so a taunter that carries them has to
      // be told here.
      for (const char* key : {"reactive", "attacking", "objects"}) {
        if (in.has(key)) in.warn(key, "no such key on a taunter (its ranges are drawn at random)", "ignored");
      }
      // A voice from the taunter's side of the track. It speaks once, when the
      // rider first comes within its wake distance, so it is at full volume
      // out to the widest wake distance plus the camera's trail behind the
      // rider, and only fades beyond that.
      o["components"].push_back({{"type", "AudioSource"},
                                 {"playOnAwake", false},
                                 {"spatialBlend", 0.9},
                                 {"minDistance", CharacterPlacement::kTaunterVoiceNear},
                                 {"maxDistance", kVoiceFar}});
      o["components"].push_back({{"type", "CharacterAITaunters"},
                                 {"idleAnimations", names(CharacterPlacement::idleStates())},
                                 {"tauntAnimations", names(CharacterPlacement::tauntStates())},
                                 {"victoryAnimations", names(CharacterPlacement::victoryStates())}});
    }
    root["children"].push_back(o);
  }

  // Builds one group node turned to the track's heading. Inside it x points across the track and z
  // along it, so rows and members are laid out without regard to bends.
  void audience(json& root, std::size_t index) {
    const json& e = spec_.audiences[index];
    const std::string pointer = str("/audiences/", index);
    Entry in(e, spec_.file, pointer, {"at", "side", "distance", "count", "spacing", "calm"});
    if (!in.has("at")) {
      in.warn("at", "a distance along the track", "audience left out");
      return;
    }
    const float at = in.number("at", -1.0f, 0.0f, spec_.length());
    if (at < 0.0f) {
      Log::warn(kTag, str(spec_.file, ": at ", pointer, ": audience left out"));
      return;
    }
    const float side = sideSign(in.choice("side", "right", {"right", "left"}));
    const float distance = in.number("distance", CharacterPlacement::kAudienceDistance, 0.5f, 30.0f);
    const int count = in.whole("count", CharacterPlacement::kAudienceCount, 1, 40);
    const float spacing = in.number("spacing", CharacterPlacement::kSpacing, 0.6f, 5.0f);
    // The upper limit is the count just read, so this has to come after it. A calm number above
    // the count falls back to 0, not to the count.
    const int calm = in.whole("calm", 0, 0, count);
    const std::string name = str("Audience_", index + 1);
    const glm::vec3 centre = beside(at, side, distance);
    // Only the heading is applied, not slope or bank, so the stands stay level.
    json group = object(name, centre, spec_.surfaceAt(at).heading);
    group["children"] = json::array();
    // Division rounded up: 20 spectators with 8 to a row give (20 + 7) / 8 = 3 rows, of 8, 8 and
    // 4.
    const int rows = (count + CharacterPlacement::kRowLength - 1) / CharacterPlacement::kRowLength;
    const std::vector<std::string>& looks = CharacterPlacement::looks();
    // Looked up once per audience. If the clip is not on disk the sound source is left out, so the
    // scene never names a missing file.
    const bool cheerSound = std::filesystem::exists(Content::path(CharacterPlacement::kCheerClip));
    bool cheerGiven = false;
    // Runs on across the rows, unlike `j`, so names, looks and the calm pattern continue from one
    // row to the next.
    int k = 0;
    for (int row = 0; row < rows; ++row) {
      const int inRow = std::min(CharacterPlacement::kRowLength, count - row * CharacterPlacement::kRowLength);
      // Multiplying by the side moves each further row away from the track on either side.
      const glm::vec3 rowTop(side * CharacterPlacement::kRowStep * static_cast<float>(row),
                             CharacterPlacement::kRowRise * static_cast<float>(row), 0.0f);
      // The group is turned about y only, so its height and the row's rise simply add up. A full
      // row at 1 m spacing gets a stand 8.4 m long for people spread over 7 m, 0.7 m spare at each
      // end.
      addStand(group, str("Stand_", row + 1), rowTop, centre.y + rowTop.y,
               glm::vec3(kStandDepth, 0.0f, spacing * static_cast<float>(inRow) + 0.4f));
      for (int j = 0; j < inRow; ++j, ++k) {
        // Centres the row on the group: eight members at 1 m run from -3.5 to 3.5, and a lone one
        // stands at 0.
        const float along = (static_cast<float>(j) - static_cast<float>(inRow - 1) / 2) * spacing;
        // Spread the calm ones through the group: member k is calm when the
        // running share of calm members steps up at it.
        const bool isCalm = (k + 1) * calm / count != k * calm / count;
        // With count 8 and calm 2 the share steps up at k = 3 and k = 7, so exactly two members
        // are calm. The yaw turns each member to face the track from its side.
        json member =
            object(str("Spectator_", k + 1), rowTop + glm::vec3(0.0f, 0.0f, along), side > 0 ? -90.0f : 90.0f);
        // Each audience starts three looks further on: the first at Red, the second at Purple.
        member["template"] = "Character_" + looks[static_cast<std::size_t>(k + index * 3) % looks.size()];
        member["components"].push_back({{"type", isCalm ? "CharacterOrroAudienceAI" : "CharacterAudienceAI"},
                                        {"animationsNames", names(CharacterPlacement::crowdStates())},
                                        {"victoryAnimationsNames", names(CharacterPlacement::cheerStates())}});
        // One source per audience keeps the loop from being stacked once per spectator. An
        // audience of calm members only has no cheer sound.
        if (!isCalm && !cheerGiven && cheerSound) {
          cheerGiven = true;
          member["components"].push_back({{"type", "AudioSource"},
                                          {"clip", str("asset:", CharacterPlacement::kCheerClip)},
                                          {"loop", true},
                                          {"playOnAwake", false},
                                          {"spatialBlend", 0.8},
                                          {"volume", 0.8},
                                          {"minDistance", kVoiceNear},
                                          {"maxDistance", kVoiceFar}});
        }
        group["children"].push_back(member);
      }
    }
    // push_back copies the group, so it comes last: children added to `group` afterwards would not
    // reach the scene.
    root["children"].push_back(group);
  }

  // The level must outlive the Writer.
  const LevelSpec& spec_;
  float groundY_;
  std::string path_;
};

}  // namespace

// The order matters: default looks and the audience's mix are picked by index, so reordering or
// inserting changes the appearance of existing levels. Each name also needs its Character_
// template.
const std::vector<std::string>& CharacterPlacement::looks() {
  static const std::vector<std::string> v = {"Red", "Green", "Yellow", "Purple", "Orange", "Teal"};
  return v;
}
// Like the lists below, these are written into the components as plain strings and must match the
// controller's state names exactly.
const std::vector<std::string>& CharacterPlacement::idleStates() {
  static const std::vector<std::string> v = {"Idle", "IdleLookAround", "IdleShift"};
  return v;
}
const std::vector<std::string>& CharacterPlacement::tauntStates() {
  static const std::vector<std::string> v = {"TauntFist", "TauntPoint", "TauntBeckon", "TauntJeer"};
  return v;
}
const std::vector<std::string>& CharacterPlacement::throwStates() {
  static const std::vector<std::string> v = {"Throw"};
  return v;
}
const std::vector<std::string>& CharacterPlacement::victoryStates() {
  static const std::vector<std::string> v = {"VictoryDance", "VictoryFistPump", "VictoryLaugh"};
  return v;
}
// Given to calm and cheering spectators alike.
const std::vector<std::string>& CharacterPlacement::crowdStates() {
  static const std::vector<std::string> v = {"CrowdClap", "CrowdWatch", "CrowdWave"};
  return v;
}
const std::vector<std::string>& CharacterPlacement::cheerStates() {
  static const std::vector<std::string> v = {"CheerArmsUp", "CheerJump", "CheerWaveBoth"};
  return v;
}
// Spelled as levels write them; objectTemplate() raises the first letter to get the template name.
const std::vector<std::string>& CharacterPlacement::objectKinds() {
  static const std::vector<std::string> v = {"ball", "tomato", "bottle"};
  return v;
}

std::string CharacterPlacement::objectTemplate(const std::string& kind) {
  std::string name = kind;
  // The cast is needed because toupper() is undefined for negative char values. An empty kind
  // skips this and yields just "Thrown_".
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return "Thrown_" + name;
}

// "/People" has to equal the name Writer gives its root object, or the throwers' hand paths would
// lead nowhere.
nlohmann::json CharacterPlacement::people(const LevelSpec& spec, float groundY, const std::string& parentPath) {
  return Writer(spec, groundY, parentPath + "/People").people();
}

}  // namespace fw
