/*
 * Turns the text of a level file into a constant LevelSpec or a one-line error. load reads the
 * bytes and hands them to parse, which has SceneBuilder parse the JSON and a Reader check and copy
 * it value by value. The first bad value throws out of the nested calls, and parse puts the
 * message into Result::error, so no half-read spec gets out. Reader::read keeps a fixed order,
 * because later sections are checked against what earlier ones set. The fingerprint is added last,
 * from the document rather than from the spec.
 */
#include "levels/LevelFile.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Fnv1a.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"
#include "levels/LevelScenery.h"
#include "levels/TrialFile.h"

namespace fw {

namespace {

using json = nlohmann::json;

struct Refused : std::runtime_error {
  explicit Refused(const std::string& what) : std::runtime_error(what) {}
};

// Reads one document, failing at the first bad value with its JSON pointer.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // The track comes before every section that holds positions, since the ranges of start, finish,
  // course and puddles use level.length() or surfaceAt(). Moving one of them above readTrack would
  // check it against a track that is not there yet.
  LevelSpec read(const json& doc) {
    LevelSpec level;
    level.file = file_;
    if (!doc.is_object()) fail("", "a level object", doc);
    keys(doc, "",
         {"name", "timeLimit", "scenery", "track", "start", "finish", "course", "characters", "audiences", "place",
          "par", "trial", "puddles"});
    level.name = std::filesystem::path(file_).stem().string();
    if (doc.contains("name")) {
      if (!doc["name"].is_string() || doc["name"].get<std::string>().empty()) fail("/name", "a name", doc["name"]);
      level.name = doc["name"].get<std::string>();
    }
    // number() returns its default for an absent key without complaint, so a required key needs
    // its own test. The empty json() makes the message end in "got nothing".
    if (!doc.contains("timeLimit")) fail("/timeLimit", "the level's time limit in seconds (1 .. 3600)", json());
    level.timeLimit = number(doc, "", "timeLimit", 0, 1, 3600, "a time limit in seconds");
    if (doc.contains("scenery")) {
      // Comparing a json value with a string is false for any other type, so a number here ends in
      // the same refusal as a misspelt word.
      const json& s = doc["scenery"];
      if (s == "meadow") {
        level.scenery = LevelSpec::Scenery::Meadow;
      } else if (s == "sea") {
        level.scenery = LevelSpec::Scenery::Sea;
      } else {
        fail("/scenery", "\"meadow\" or \"sea\"", s);
      }
    }
    level.par = number(doc, "", "par", 0, 0, 3600, "the autopilot's time in seconds");
    readTrack(doc, level);
    if (doc.contains("start")) {
      const json& s = doc["start"];
      if (!s.is_object()) fail("/start", "a start {\"at\": m, \"offset\": m}", s);
      keys(s, "/start", {"at", "offset"});
      level.startAt = number(s, "/start", "at", 2, 0, level.length(), "a distance along the track");
      level.startOffset = number(s, "/start", "offset", 0, -15, 15, "a sideways offset");
    }
    // number() does not range-check its default of 2, so a 1 m track would otherwise start past
    // its end; here the start is brought back to 1. That track is then refused below, since its
    // finish is at 1 too.
    level.startAt = std::min(level.startAt, level.length());
    // Runs for the default start as well, so a track with a gap at 2 m is refused at /start/at
    // even without a "start" key. On a track 6 m wide the offset may reach 3 to either side.
    const LevelSpec::Surface start = level.surfaceAt(level.startAt);
    if (start.gap) fail("/start/at", "a start on ground, not over a gap", json(level.startAt));
    if (std::fabs(level.startOffset) > start.width / 2) {
      fail("/start/offset", "a start on the track (within half its width)", json(level.startOffset));
    }
    // By default the finish leaves kRunOut of track after it, for the second
    // in which the bicycle still rolls before it is held.
    level.finishAt = level.length() - LevelFile::kRunOut > level.startAt + 1.0f ? level.length() - LevelFile::kRunOut
                                                                                : level.length();
    // On a 100 m track with the start at 2 the default finish is 85; on a 17 m track, 2 is not
    // beyond 3, so it is 17. An empty "finish" object keeps that default.
    if (doc.contains("finish")) {
      const json& f = doc["finish"];
      if (!f.is_object()) fail("/finish", "a finish {\"at\": m}", f);
      keys(f, "/finish", {"at"});
      level.finishAt = number(f, "/finish", "at", level.finishAt, 0, level.length(), "a distance along the track");
    }
    if (level.finishAt <= level.startAt) {
      fail(doc.contains("finish") ? "/finish/at" : "/track", "a finish after the start", json(level.finishAt));
    }
    if (doc.contains("course")) {
      const json& c = doc["course"];
      if (!c.is_array()) fail("/course", "a list of course objects", c);
      if (c.size() > LevelFile::kMaxItems) {
        fail(str("/course/", LevelFile::kMaxItems), str("at most ", LevelFile::kMaxItems, " course objects"),
             json(c.size()));
      }
      // Counts the coins of all lines together, while readItem limits a single line to 100. Twenty
      // full lines make 2000 and pass; one more line, even of a single coin, is refused at its
      // count.
      int coins = 0;
      for (std::size_t i = 0; i < c.size(); ++i) {
        level.course.push_back(readItem(c[i], str("/course/", i), level));
        if (level.course.back().kind != LevelSpec::Kind::Coins) continue;
        coins += level.course.back().count;
        if (coins > LevelFile::kMaxCoins) {
          fail(str("/course/", i, "/count"), str("at most ", LevelFile::kMaxCoins, " coins in a level"), json(coins));
        }
      }
    }
    readPuddles(doc, level);
    // Both lists are kept as raw JSON: only their length is checked here and that the entries are
    // objects, not the fields inside.
    for (const char* key : {"characters", "audiences"}) {
      if (!doc.contains(key)) continue;
      const json& list = doc[key];
      std::string ptr = str("/", key);
      if (!list.is_array()) fail(ptr, "a list of objects", list);
      const std::size_t most = std::string(key) == "characters" ? LevelFile::kMaxCharacters : LevelFile::kMaxAudiences;
      if (list.size() > most) fail(str(ptr, "/", most), str("at most ", most, " entries"), json(list.size()));
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_object()) fail(str(ptr, "/", i), "an object", list[i]);
      }
      (std::string(key) == "characters" ? level.characters : level.audiences) = list;
    }
    if (doc.contains("place")) readPlace(doc["place"], level);
    if (doc.contains("trial")) {
      // The trial reader gets the spec as filled so far and this Reader's fail, so a fault it
      // reports there throws Refused with the same wording and file name as the rest. It runs
      // last, when track, start, finish and course are in place.
      level.trial = TrialFile::read(
          doc["trial"], level,
          [this](const std::string& ptr, const std::string& expected, const json& got) { fail(ptr, expected, got); });
    }
    return level;
  }

 private:
  // "puddles": [{"at": m, "offset": m, "length": m, "width": m}, ...], each
  // lying on the track (not over a gap).
  void readPuddles(const json& doc, LevelSpec& level) const {
    if (!doc.contains("puddles")) return;
    const json& list = doc["puddles"];
    if (!list.is_array()) fail("/puddles", "a list of puddles", list);
    if (list.size() > LevelFile::kMaxPuddles) {
      fail(str("/puddles/", LevelFile::kMaxPuddles), str("at most ", LevelFile::kMaxPuddles, " puddles"),
           json(list.size()));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& o = list[i];
      const std::string ptr = str("/puddles/", i);
      if (!o.is_object()) fail(ptr, "a puddle {\"at\": m, \"length\": m, \"width\": m}", o);
      keys(o, ptr, {"at", "offset", "length", "width"});
      if (!o.contains("at")) fail(ptr + "/at", "the distance along the track in metres", json());
      LevelSpec::Puddle p;
      p.at = number(o, ptr, "at", 0, 0, level.length(), "a distance along the track");
      p.offset = number(o, ptr, "offset", 0, -20, 20, "a sideways offset in metres");
      p.length = number(o, ptr, "length", 2, 0.3f, 30, "a length in metres");
      p.width = number(o, ptr, "width", 1.2f, 0.3f, 20, "a width in metres");
      // Tests the ground at the middle of the puddle, which reaches onward from `at`: 30 with a
      // length of 2 tests 31 m.
      if (level.surfaceAt(p.at + p.length / 2).gap) fail(ptr + "/at", "a puddle on the track, not over a gap", o["at"]);
      level.puddles.push_back(p);
    }
  }

  // Never returns, and the callers count on it: they go on to index or convert the value they have
  // just tested. An empty pointer, the whole document, is shown as "/". A null, whether written in
  // the file or passed for an absent key, is shown as "nothing".
  [[noreturn]] void fail(const std::string& ptr, const std::string& expected, const json& got) const {
    throw Refused(str(file_, ": at ", ptr.empty() ? "/" : ptr, ": expected ", expected, ", got ",
                      got.is_null() ? std::string("nothing") : JsonText::shortDump(got)));
  }

  void keys(const json& o, const std::string& ptr, std::initializer_list<const char*> allowed) const {
    for (auto it = o.begin(); it != o.end(); ++it) {
      if (it.key() == "comment") continue;
      bool known = false;
      std::string list;
      for (const char* k : allowed) {
        known = known || it.key() == k;
        list += (list.empty() ? "" : ", ") + std::string(k);
      }
      if (!known) fail(str(ptr, "/", it.key()), str("one of the keys ", list), it.value());
    }
  }

  // The default is returned as it is, without the range test. The finite test is needed beside the
  // bounds because NaN compares false with both. contains() comes first, since operator[] on a
  // const json needs the key to exist.
  float number(const json& o, const std::string& ptr, const char* key, float def, float lo, float hi,
               const char* what) const {
    if (!o.contains(key)) return def;
    const json& v = o[key];
    // Compared as the float it is kept as: a bound written in the file
    // (0.001) is the same float as the bound here, not a hair under it.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<float>() < lo || v.get<float>() > hi) {
      fail(str(ptr, "/", key), str(what, " from ", lo, " to ", hi), v);
    }
    return v.get<float>();
  }

  bool flag(const json& o, const std::string& ptr, const char* key, bool def) const {
    if (!o.contains(key)) return def;
    if (!o[key].is_boolean()) fail(str(ptr, "/", key), "true or false", o[key]);
    return o[key].get<bool>();
  }

  // Compares as double against double bounds, so a 0.05 written in the file equals the limit; the
  // narrowing to float follows. The negated >= also turns NaN away.
  glm::vec3 size(const json& o, const std::string& ptr, const char* key, glm::vec3 def) const {
    if (!o.contains(key)) return def;
    const json& v = o[key];
    const char* what = "a size [x, y, z], each from 0.05 to 20";
    if (!v.is_array() || v.size() != 3) fail(str(ptr, "/", key), what, v);
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
      const json& c = v[static_cast<std::size_t>(i)];
      if (!c.is_number() || !(c.get<double>() >= 0.05) || c.get<double>() > 20) fail(str(ptr, "/", key), what, v);
      out[i] = c.get<float>();
    }
    return out;
  }

  // LevelScenery reports a failure through an empty result and `error` instead of throwing, and
  // fail turns that into this Reader's refusal. It is given the track length and whether the
  // scenery is the sea, so both have to be read before.
  void readPlace(const json& place, LevelSpec& level) const {
    LevelScenery::Error error;
    level.place = LevelScenery::read(place, "/place", level.length(), level.scenery == LevelSpec::Scenery::Sea, error);
    if (!level.place) fail(error.pointer, error.expected, error.got);
  }

  void readTrack(const json& doc, LevelSpec& level) const {
    if (!doc.contains("track")) fail("/track", "a list of track segments", json());
    const json& t = doc["track"];
    if (!t.is_array() || t.empty()) fail("/track", "a list of one or more track segments", t);
    if (t.size() > LevelFile::kMaxSegments) {
      fail(str("/track/", LevelFile::kMaxSegments), str("at most ", LevelFile::kMaxSegments, " track segments"),
           json(t.size()));
    }
    // Carries the last width on to segments that give none: widths 5, none, 8 become 5, 5, 8, and
    // a first segment without one gets 6. Slope, turn and bank do not carry over; they default to
    // 0 in each segment.
    float width = 6.0f;
    float length = 0.0f;  // m
    for (std::size_t i = 0; i < t.size(); ++i) {
      std::string ptr = str("/track/", i);
      const json& s = t[i];
      if (!s.is_object()) fail(ptr, "a segment {\"length\": m, \"slope\": degrees, \"width\": m}", s);
      keys(s, ptr, {"length", "slope", "width", "gap", "turn", "bank"});
      if (!s.contains("length")) fail(ptr + "/length", "the segment's length in metres", json());
      LevelSpec::Segment seg;
      seg.length = number(s, ptr, "length", 0, 1, 500, "a length in metres");
      seg.slope = number(s, ptr, "slope", 0, -35, 35, "a slope in degrees");
      seg.width = width = number(s, ptr, "width", width, 1.5f, 30, "a width in metres");
      seg.gap = flag(s, ptr, "gap", false);
      seg.turn = number(s, ptr, "turn", 0, -180, 180, "a turn in degrees");
      // The inner edge of a bend must still run forward: a radius of at
      // least the width (m).
      if (seg.turn != 0.0f && seg.length / (std::fabs(seg.turn) * 3.14159265f / 180.0f) < seg.width) {
        fail(ptr + "/turn", str("a bend of radius at least the width (", seg.width, " m)"), s["turn"]);
      }
      seg.bank = number(s, ptr, "bank", 0, -LevelFile::kMaxBank, LevelFile::kMaxBank, "a bank in degrees");
      // The sum is tested after each segment, so the message names the one that crosses the limit:
      // ten segments of 500 m reach 5000 and pass, an eleventh fails at /track/10/length.
      length += seg.length;
      if (length > LevelFile::kMaxLength) {
        fail(ptr + "/length", str("a track of at most ", LevelFile::kMaxLength, " m in all"), json(length));
      }
      level.track.push_back(seg);
    }
  }

  LevelSpec::Item readItem(const json& o, const std::string& ptr, const LevelSpec& level) const {
    using Kind = LevelSpec::Kind;
    if (!o.is_object() || !o.contains("type") || !o["type"].is_string()) {
      fail(ptr, "a course object with a \"type\"", o);
    }
    // A new type needs a row here and a case in the switch below.
    static const std::pair<const char*, Kind> kKinds[] = {
        {"ramp", Kind::Ramp},     {"jump", Kind::Jump},       {"bump", Kind::Bump},
        {"hurdle", Kind::Hurdle}, {"coins", Kind::Coins},     {"water", Kind::Water},
        {"mover", Kind::Mover},   {"spinner", Kind::Spinner}, {"orbitCamera", Kind::OrbitCamera}};
    LevelSpec::Item item;
    bool known = false;
    std::string names;
    for (const auto& [n, k] : kKinds) {
      names += (names.empty() ? "" : ", ") + std::string(n);
      if (o["type"] == n) {
        item.kind = k;
        known = true;
      }
    }
    if (!known) fail(ptr + "/type", str("a course object type (", names, ")"), o["type"]);
    if (!o.contains("at")) fail(ptr + "/at", "the distance along the track in metres", json());
    const float total = level.length();
    item.at = number(o, ptr, "at", 0, 0, total, "a distance along the track");
    item.offset = number(o, ptr, "offset", 0, -20, 20, "a sideways offset in metres");
    // The allowed keys depend on the type, so each case checks its own. Fields that a case does
    // not set keep the Item's defaults. A shared field can change its unit: speed is metres per
    // frame for a mover but degrees per second for a spinner.
    switch (item.kind) {
      case Kind::Ramp:
        keys(o, ptr, {"type", "at", "offset", "length", "height", "width"});
        item.length = number(o, ptr, "length", 4, 0.5f, 30, "a length in metres");
        item.height = number(o, ptr, "height", 0.8f, 0.05f, 5, "a height in metres");
        item.width = number(o, ptr, "width", 3, 0.5f, 30, "a width in metres");
        break;
      case Kind::Jump:
        keys(o, ptr, {"type", "at", "offset", "length", "height", "gap", "landing", "width", "table"});
        item.length = number(o, ptr, "length", 3, 0.5f, 30, "a kicker length in metres");
        item.height = number(o, ptr, "height", 0.8f, 0.05f, 5, "a height in metres");
        item.gap = number(o, ptr, "gap", 4, 0, 30, "a gap in metres");
        item.landing = number(o, ptr, "landing", 4, 0.5f, 30, "a landing length in metres");
        item.width = number(o, ptr, "width", 3, 0.5f, 30, "a width in metres");
        item.table = flag(o, ptr, "table", true);
        break;
      case Kind::Bump:
        keys(o, ptr, {"type", "at", "offset", "height", "width"});
        item.height = number(o, ptr, "height", 0.12f, 0.02f, 1, "a height in metres");
        item.width = number(o, ptr, "width", 0, 0, 30, "a width in metres (0: the track's)");
        break;
      case Kind::Hurdle:
        keys(o, ptr, {"type", "at", "offset", "size", "loose"});
        item.size = size(o, ptr, "size", glm::vec3(1.2f, 0.6f, 0.2f));
        item.loose = flag(o, ptr, "loose", false);
        break;
      case Kind::Coins:
        keys(o, ptr, {"type", "at", "offset", "count", "spacing", "height"});
        // Not read through number(), which would let 2.5 pass. is_number_integer is false for 5.0
        // as well, so the file has to say 5.
        if (o.contains("count") &&
            (!o["count"].is_number_integer() || o["count"].get<long long>() < 1 || o["count"].get<long long>() > 100)) {
          fail(ptr + "/count", "a whole number of coins from 1 to 100", o["count"]);
        }
        item.count = o.value("count", 5);
        item.spacing = number(o, ptr, "spacing", 2, 0.5f, 50, "a spacing in metres");
        item.height = number(o, ptr, "height", 0.9f, 0.2f, 5, "a height above the track in metres");
        // A line of n coins has n - 1 spaces: 5 coins from 10 at a spacing of 2 end at 18, and
        // that point must not lie past the track's end.
        if (item.at + item.spacing * static_cast<float>(item.count - 1) > total) {
          fail(ptr + "/count", "a coin line that ends on the track", o.value("count", json(5)));
        }
        break;
      case Kind::Water:
        keys(o, ptr, {"type", "at", "offset", "length", "width", "depth", "mirror"});
        item.mirror = flag(o, ptr, "mirror", true);
        item.length = number(o, ptr, "length", 6, 0.5f, 200, "a length in metres");
        item.width = number(o, ptr, "width", 0, 0, 200, "a width in metres (0: the track's and 2 m each side)");
        item.depth = number(o, ptr, "depth", 1.2f, 0.2f, 20, "a depth below the track in metres");
        break;
      case Kind::Mover:
        keys(o, ptr, {"type", "at", "offset", "from", "to", "speed", "size", "height", "hurdle"});
        item.from = number(o, ptr, "from", -2.5f, -20, 20, "a sideways end point in metres");
        item.to = number(o, ptr, "to", 2.5f, -20, 20, "a sideways end point in metres");
        item.speed = number(o, ptr, "speed", 0.05f, 0.001f, 1, "a speed in metres per frame");
        item.size = size(o, ptr, "size", glm::vec3(1.0f));
        item.height = number(o, ptr, "height", 0, 0, 10, "a height above the track in metres");
        item.hurdle = flag(o, ptr, "hurdle", true);
        // Equal ends would leave the mover no path. The defaults take part: "from": 2.5 alone is
        // refused, because "to" is then 2.5 as well, and the message shows that value.
        if (item.from == item.to) fail(ptr + "/to", "an end point other than \"from\"", o.value("to", json(2.5)));
        break;
      case Kind::Spinner:
        keys(o, ptr, {"type", "at", "offset", "axis", "speed", "size", "height", "hurdle"});
        if (o.contains("axis")) {
          const json& a = o["axis"];
          if (a == "X")
            item.axis = LevelSpec::Axis::X;
          else if (a == "Y")
            item.axis = LevelSpec::Axis::Y;
          else if (a == "Z")
            item.axis = LevelSpec::Axis::Z;
          else
            fail(ptr + "/axis", "\"X\", \"Y\" or \"Z\"", a);
        }
        item.speed = number(o, ptr, "speed", 90, -1080, 1080, "a turn rate in degrees per second");
        item.size = size(o, ptr, "size", glm::vec3(4.0f, 0.3f, 0.3f));
        item.height = number(o, ptr, "height", 0.6f, 0, 10, "a height above the track in metres");
        item.hurdle = flag(o, ptr, "hurdle", true);
        break;
      case Kind::OrbitCamera:
        keys(o, ptr, {"type", "at", "offset", "height", "radius", "speed", "active"});
        item.height = number(o, ptr, "height", 3, 0.5f, 50, "a height in metres");
        item.radius = number(o, ptr, "radius", 8, 1, 100, "a radius in metres");
        item.speed = number(o, ptr, "speed", 27, -360, 360, "a turn rate in degrees per second");
        item.active = flag(o, ptr, "active", false);
        break;
    }
    return item;
  }

  std::string file_;
};

// The par time only grades a ride (it is rewritten whenever the autopilot's
// time changes), so it is left out; key order and spacing do not count.
std::uint64_t fingerprintOf(const json& doc) {
  // json keeps object keys sorted and dump() adds no spaces, so layout drops out, but the rest
  // counts: a changed "comment" gives another text to hash, and so does 90.0 in place of 90.
  json course = doc;
  if (course.is_object()) course.erase("par");
  const std::string text = course.dump();
  return fnv1a(text.data(), text.size());
}

}  // namespace

// The spec is set as the last step of the try block, so a caught failure leaves it null beside the
// error. It is const once shared, which is why the fingerprint goes in before the move.
LevelFile::Result LevelFile::parse(const std::string& text, const std::string& displayName) {
  Result result;
  try {
    json doc = SceneBuilder::parseText(text, displayName);
    Reader reader(displayName);
    LevelSpec spec = reader.read(doc);
    spec.fingerprint = fingerprintOf(doc);
    result.spec = std::make_shared<const LevelSpec>(std::move(spec));
  } catch (const SceneError& e) {
    result.error = e.what();
  } catch (const Refused& e) {
    result.error = e.what();
  }
  return result;
}

LevelFile::Result LevelFile::load(const std::filesystem::path& file) {
  // Binary mode hands the bytes over untranslated. An empty file still opens and goes on to parse
  // as an empty string.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Result result;
    result.error = str(file.string(), ": cannot be read");
    return result;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), file.string());
}

}  // namespace fw
