/*
 * Reads a level's `place` object into a LevelScenery, checking its names against the vocabulary of
 * levels/places.json. read() leans on small helpers that fetch or check values and throw Refused
 * at the first bad one; it catches that and returns null with the error filled in, so no half-read
 * place gets out. The vocabulary is loaded on first use and kept, and piece(), material() and the
 * reader all look names up in that one copy.
 */
#include "levels/LevelScenery.h"

#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"

namespace fw {

namespace {

using json = nlohmann::json;

struct Refused {
  LevelScenery::Error error;
};

// Marked noreturn because it only throws, so callers can use a value right after their check.
[[noreturn]] void refuse(const std::string& pointer, const std::string& expected, const json& got) {
  throw Refused{{pointer, expected, got}};
}

std::string keysOf(const json& table) {
  std::string out;
  if (!table.is_object()) return out;
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (it.key() == "comment") continue;
    out += (out.empty() ? "" : ", ") + it.key();
  }
  return out;
}

// A missing key gives `def` without testing it against the range; both bounds are themselves
// allowed.
float number(const json& o, const std::string& ptr, const char* key, float def, float lo, float hi, const char* what) {
  if (!o.contains(key)) return def;
  const json& v = o[key];
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
    refuse(str(ptr, "/", key), str(what, " from ", lo, " to ", hi), v);
  }
  return v.get<float>();
}

// A pair [low, high] with lo <= low <= high <= hi.
void range(const json& o, const std::string& ptr, const char* key, float lo, float hi, float& low, float& high) {
  // Without the key, `low` and `high` keep the caller's values, which are the Row defaults.
  if (!o.contains(key)) return;
  const json& v = o[key];
  const std::string what = str("[low, high], each from ", lo, " to ", hi);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) refuse(str(ptr, "/", key), what, v);
  low = v[0].get<float>();
  high = v[1].get<float>();
  // [5, 2] fails on its order even when both numbers are within bounds. The negated tests would
  // refuse a NaN too.
  if (!(low >= lo) || !(high <= hi) || !(low <= high)) refuse(str(ptr, "/", key), what, v);
}

// A key of the vocabulary's `table`.
std::string entry(const json& o, const std::string& ptr, const char* key, const char* table) {
  // The key must be present, since operator[] on a const json object is undefined for a missing
  // one; callers test contains() first.
  const json& v = o[key];
  const json& names = LevelScenery::vocabulary().value(table, json::object());
  if (!v.is_string() || !names.contains(v.get<std::string>())) {
    refuse(str(ptr, "/", key), str("one of the ", table, " of levels/places.json (", keysOf(names), ")"), v);
  }
  return v.get<std::string>();
}

// Refuses unknown keys rather than ignoring them, so a misspelt "hils" is reported instead of
// quietly leaving the default.
void allow(const json& o, const std::string& ptr, std::initializer_list<const char*> allowed) {
  std::string list;
  for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (it.key() == "comment") continue;
    bool known = false;
    for (const char* k : allowed) known = known || it.key() == k;
    if (!known) refuse(str(ptr, "/", it.key()), str("one of the keys ", list), it.value());
  }
}

}  // namespace

const nlohmann::json& LevelScenery::vocabulary() {
  // A failed read is kept as well: the empty object stays for the rest of the run and the file is
  // not tried again.
  static const json kVocabulary = [] {
    const std::filesystem::path file = Content::path("levels/places.json");
    try {
      json doc = SceneBuilder::parseFile(file);
      if (doc.is_object()) return doc;
      Log::error("CONFIG", str(file.string(), ": expected an object of skies, materials and pieces"));
    } catch (const SceneError& e) {
      Log::error("CONFIG", e.what());
    }
    return json::object();
  }();
  return kVocabulary;
}

const nlohmann::json* LevelScenery::piece(const std::string& name) {
  const json& v = vocabulary();
  auto table = v.find("pieces");
  if (table == v.end() || !table->is_object()) return nullptr;
  auto it = table->find(name);
  // Points into the static vocabulary, so it stays valid while the program runs.
  return it == table->end() ? nullptr : &*it;
}

nlohmann::json LevelScenery::material(const nlohmann::json& nameOrMaterial) {
  if (!nameOrMaterial.is_string()) return nameOrMaterial;
  const json& v = vocabulary();
  auto table = v.find("materials");
  // A missing table or name gives bright magenta rather than an error, so the gap shows in the
  // scene.
  if (table == v.end() || !table->is_object()) return json{{"color", "#ff00ff"}};
  auto it = table->find(nameOrMaterial.get<std::string>());
  if (it == table->end() || !it->is_object()) return json{{"color", "#ff00ff"}};
  return it->value("material", json{{"color", "#ff00ff"}});
}

nlohmann::json LevelScenery::tiled(const nlohmann::json& material, float width, float length, float across,
                                   float along) {
  json m = material;
  // A 128 m face at 8 m per repeat gets 16 repeats. `across` and `along` are divisors, so neither
  // may be 0.
  if (m.contains("texture")) m["tiling"] = json::array({width / across, length / along});
  return m;
}

std::shared_ptr<const LevelScenery> LevelScenery::read(const nlohmann::json& place, const std::string& pointer,
                                                       float trackLength, bool sea, Error& error) {
  try {
    if (!place.is_object()) refuse(pointer, "a place {\"sky\": ..., \"pieces\": [...]}", place);
    allow(place, pointer, {"sky", "surface", "ground", "hills", "flat", "edge", "rail", "pieces"});
    auto out = std::make_shared<LevelScenery>();
    const json& v = vocabulary();
    // Only a written name is checked; if the vocabulary has no "noon", the preset is just an empty
    // object.
    out->sky = place.contains("sky") ? entry(place, pointer, "sky", "skies") : "noon";
    out->skyPreset = v.value("skies", json::object()).value(out->sky, json::object());
    const json& materials = v.value("materials", json::object());
    auto pick = [&](const char* key, const char* fallback, json& material, float& tile) {
      // A written name must exist, but a fallback may be missing: `material` and `tile` then keep
      // their defaults, which is how a level without `surface` keeps a null surface material.
      const std::string name = place.contains(key) ? entry(place, pointer, key, "materials") : fallback;
      if (name.empty() || !materials.contains(name)) return;
      material = materials[name].value("material", json());
      tile = materials[name].value("tile", tile);
    };
    pick("surface", "", out->surfaceMaterial, out->surfaceTile);
    // Must follow the pick above, which may change surfaceTile.
    out->surfaceAcross = out->surfaceTile;
    if (place.contains("surface") && place["surface"].is_string()) {
      out->surfaceAcross = materials[place["surface"].get<std::string>()].value("across", out->surfaceTile);
    }
    pick("ground", sea ? "sand" : "grass", out->groundMaterial, out->groundTile);
    // pick() needs somewhere to write a tile size; the rail's is not kept.
    float railTile = 1.0f;
    pick("rail", "wood", out->railMaterial, railTile);
    out->hills = number(place, pointer, "hills", 10, 0, 80, "a height in metres");
    out->flat = number(place, pointer, "flat", 24, 8, 200, "a distance in metres");
    out->edge = sea ? Edge::Water : Edge::Barrier;
    if (place.contains("edge")) {
      const json& e = place["edge"];
      if (e == "water") {
        out->edge = Edge::Water;
      } else if (e == "barrier") {
        out->edge = Edge::Barrier;
      } else if (e == "drop" && !sea) {
        out->edge = Edge::Drop;
      } else {
        refuse(pointer + "/edge", sea ? "\"water\" or \"barrier\" (at sea)" : "\"water\", \"barrier\" or \"drop\"", e);
      }
    }
    if (place.contains("pieces")) {
      const json& list = place["pieces"];
      const std::string lp = pointer + "/pieces";
      if (!list.is_array() || list.size() > kMaxRows) refuse(lp, str("a list of at most ", kMaxRows, " rows"), list);
      for (std::size_t i = 0; i < list.size(); ++i) {
        const json& r = list[i];
        // The index goes into the pointer, so a bad `every` in the third row is reported under
        // pieces/2/every.
        const std::string ptr = str(lp, "/", i);
        if (!r.is_object() || !r.contains("piece")) refuse(ptr, "a row {\"piece\": name, \"every\": m}", r);
        allow(r, ptr, {"piece", "every", "from", "to", "side", "distance", "scale"});
        Row row;
        row.piece = entry(r, ptr, "piece", "pieces");
        row.every = number(r, ptr, "every", 10, 1, 1000, "a spacing in metres");
        row.from = number(r, ptr, "from", 0, 0, trackLength, "a distance along the track");
        // `from` is read first because it is the lower bound here: with `from` at 50 on a 200 m
        // track, a `to` of 40 is refused.
        row.to = number(r, ptr, "to", trackLength, row.from, trackLength, "a distance along the track");
        if (r.contains("side")) {
          const json& s = r["side"];
          if (s == "left") {
            row.side = -1;
          } else if (s == "right") {
            row.side = 1;
          } else if (s != "both") {
            refuse(ptr + "/side", "\"left\", \"right\" or \"both\"", s);
          }
        }
        range(r, ptr, "distance", 0.3f, 400.0f, row.nearest, row.farthest);
        range(r, ptr, "scale", 0.1f, 10.0f, row.smallest, row.largest);
        out->rows.push_back(row);
      }
    }
    return out;
  } catch (const Refused& r) {
    error = r.error;
    return nullptr;
  }
}

}  // namespace fw
