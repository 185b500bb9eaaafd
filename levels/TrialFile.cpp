/*
 * Checks the trial part of a level's JSON and converts it to a TrialSpec, stopping at the first
 * wrong value. The level's track and finishAt must be filled in beforehand, because distances are
 * checked against them and checkpoints against gaps. Faults go to the caller's callback with a
 * path into the JSON, what was expected and what was found. read handles the sections in turn and
 * leans on keys, listAt and number for the repeated checks.
 */
#include "levels/TrialFile.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "levels/LevelSpec.h"

namespace fw {

namespace {

using json = nlohmann::json;

// Holds references to the level and the callback, so it must not outlive the call that made it.
class TrialReader {
 public:
  TrialReader(const LevelSpec& level, const TrialFile::Fail& fail) : level_(level), fail_(fail) {}

  TrialSpec read(const json& t) {
    TrialSpec out;
    // Set even for an empty object: a trial with no entries still counts as one. Sections left out
    // keep the defaults of TrialSpec.
    out.present = true;
    if (!t.is_object()) fail("/trial", "a trial object", t);
    keys(t, "/trial", {"snow", "checkpoints", "failZones", "brakeZones", "pickups", "end"});
    if (t.contains("snow")) {
      if (!t["snow"].is_boolean()) fail("/trial/snow", "true or false", t["snow"]);
      out.snow = t["snow"].get<bool>();
    }
    if (t.contains("checkpoints")) {
      const json& list = listAt(t, "checkpoints");
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string ptr = str("/trial/checkpoints/", i);
        const json& v = list[i];
        // The type test has to come first, since get<double> throws its own exception on a
        // non-number and the path would be lost. Both 0 and the finish itself are accepted.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
            v.get<double>() > level_.finishAt) {
          fail(ptr, str("a distance along the track from 0 to the finish (", level_.finishAt, ")"), v);
        }
        // Looked up only after the range check, because surfaceAt would clamp a distance off the
        // track and test the wrong place.
        if (level_.surfaceAt(v.get<float>()).gap) fail(ptr, "a checkpoint on ground, not over a gap", v);
        out.checkpoints.push_back(v.get<float>());
      }
    }
    for (const char* key : {"failZones", "brakeZones"}) {
      if (!t.contains(key)) continue;
      const json& list = listAt(t, key);
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string ptr = str("/trial/", key, "/", i);
        const json& z = list[i];
        if (!z.is_object()) fail(ptr, "a zone {\"at\": m, \"length\": m}", z);
        keys(z, ptr, {"at", "length", "offset", "width", "below", "depth"});
        TrialSpec::Zone zone;
        // The -1 stands in for a missing key and is rejected on the next line, so it never reaches
        // a stored zone. Only the start is held to the track; at + length may run past its end.
        zone.at = number(z, ptr, "at", -1, 0, level_.length(), "a distance along the track");
        if (!z.contains("at")) fail(ptr + "/at", "the zone's distance along the track", json());
        zone.length = number(z, ptr, "length", zone.length, 0.5f, 200, "a length in metres");
        zone.offset = number(z, ptr, "offset", 0, -30, 30, "a sideways offset");
        zone.width = number(z, ptr, "width", 0, 0, 100, "a width in metres (0: the track's)");
        // The defaults differ by kind. A fail zone lies from 0.3 m to 2.3 m under the surface; a
        // brake zone starts 3 m above it and is 3 m deep, so it reaches down to the surface.
        zone.below = number(z, ptr, "below", std::string(key) == "failZones" ? 0.3f : -3.0f, -10, 50,
                            "metres below the surface");
        zone.depth =
            number(z, ptr, "depth", std::string(key) == "failZones" ? 2.0f : 3.0f, 0.1f, 50, "a height in metres");
        (std::string(key) == "failZones" ? out.failZones : out.brakeZones).push_back(zone);
      }
    }
    if (t.contains("pickups")) {
      const json& list = listAt(t, "pickups");
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string ptr = str("/trial/pickups/", i);
        const json& p = list[i];
        if (!p.is_object()) fail(ptr, "a pick-up {\"type\": \"oil\", \"at\": m}", p);
        keys(p, ptr, {"type", "at", "offset", "height"});
        TrialSpec::Pickup pickup;
        // The contains test guards the lookups after it: operator[] on a const object must not be
        // given a missing key. The names are matched with their exact case.
        if (!p.contains("type") || !p["type"].is_string() ||
            (p["type"] != "oil" && p["type"] != "bullets" && p["type"] != "HideGun")) {
          // A missing type is reported as null.
          fail(ptr + "/type", "\"oil\", \"bullets\" or \"HideGun\"", p.contains("type") ? p["type"] : json());
        }
        pickup.tag = p["type"].get<std::string>();
        if (!p.contains("at")) fail(ptr + "/at", "the pick-up's distance along the track", json());
        pickup.at = number(p, ptr, "at", 0, 0, level_.length(), "a distance along the track");
        pickup.offset = number(p, ptr, "offset", 0, -15, 15, "a sideways offset");
        pickup.height = number(p, ptr, "height", pickup.height, 0, 10, "a height in metres");
        out.pickups.push_back(pickup);
      }
    }
    if (t.contains("end")) {
      const json& e = t["end"];
      if (!e.is_object()) fail("/trial/end", "an end {\"at\": m}", e);
      keys(e, "/trial/end", {"at"});
      // An end object without `at` yields -1, which TrialBuilder takes as a request for its
      // default place.
      out.endAt = number(e, "/trial/end", "at", -1, level_.finishAt, level_.length(), "a distance after the finish");
    }
    return out;
  }

 private:
  [[noreturn]] void fail(const std::string& ptr, const std::string& expected, const json& got) const {
    fail_(ptr, expected, got);
    // The callback is expected to throw. This keeps the noreturn promise if it does not, and stops
    // the reader from going on with a value it has just rejected.
    throw std::logic_error("TrialFile: the fail callback returned");
  }

  // The caller must have checked that the key exists. The result refers into `t` and is valid as
  // long as that is.
  const json& listAt(const json& t, const char* key) const {
    const json& list = t[key];
    const std::string ptr = str("/trial/", key);
    if (!list.is_array()) fail(ptr, "a list", list);
    if (list.size() > TrialFile::kMaxEntries) {
      // Indexes count from 0, so the limit is itself the index of the first entry too many: with a
      // limit of 3, the path would name entry 3, the fourth.
      fail(str(ptr, "/", TrialFile::kMaxEntries), str("at most ", TrialFile::kMaxEntries, " entries"),
           json(list.size()));
    }
    return list;
  }

  // Rejects unknown keys, so a misspelt optional one is reported instead of quietly falling back
  // to its default. `comment` is let through in each object checked.
  void keys(const json& o, const std::string& ptr, std::initializer_list<const char*> allowed) const {
    for (auto it = o.begin(); it != o.end(); ++it) {
      if (it.key() == "comment") continue;
      bool known = false;
      std::string list;
      for (const char* k : allowed) {
        known = known || it.key() == k;
        // Gathers the names as it compares, so the message can list what is allowed.
        list += (list.empty() ? "" : ", ") + std::string(k);
      }
      if (!known) fail(str(ptr, "/", it.key()), str("one of the keys ", list), it.value());
    }
  }

  float number(const json& o, const std::string& ptr, const char* key, float def, float lo, float hi,
               const char* what) const {
    // The default is returned without a range check, which lets callers pass one outside lo to hi,
    // such as -1, to mark a missing key.
    if (!o.contains(key)) return def;
    const json& v = o[key];
    // Both bounds are inclusive, and the comparison is made in double before the value is narrowed
    // to float.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
      fail(str(ptr, "/", key), str(what, " from ", lo, " to ", hi), v);
    }
    return v.get<float>();
  }

  const LevelSpec& level_;
  const TrialFile::Fail& fail_;
};

}  // namespace

// The reader lives only for this call, and an exception from the callback passes straight through
// to the caller.
TrialSpec TrialFile::read(const json& trial, const LevelSpec& level, const Fail& fail) {
  return TrialReader(level, fail).read(trial);
}

}  // namespace fw
