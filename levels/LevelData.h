#pragma once
// One level of the ride's catalogue: the level's root object (with a direct
// child "StartPoint" whose pose is the bicycle's start pose) and its time
// limit in seconds. A plain record held in GameManager's level lists; a new
// one has no object and a time of 0.
//
// Scene format (an entry of "oldLevels" / "newLevels"):
//   { "levelObj": "Levels/SeaTracks/01", "levelTime": 90 }
// The level catalogue fills the lists from content/levels/ when the ride's
// scene loads, so scene files normally leave them empty.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldTraits.h"

namespace fw {

struct LevelData {
  Ref<GameObject> levelObj;
  float levelTime = 0.0f;  // seconds
};

template <>
struct FieldTraits<LevelData> {
  static const char* name() { return "level entry"; }
  static void read(LevelData& v, const nlohmann::json& j, FieldContext& ctx) {
    const char* expected = "a level entry {\"levelObj\": path, \"levelTime\": seconds}";
    if (!j.is_object()) ctx.fail(expected);
    LevelData out;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "levelObj") {
        FieldTraits<Ref<GameObject>>::read(out.levelObj, it.value(), ctx);
      } else if (it.key() == "levelTime") {
        if (!it.value().is_number()) ctx.fail("a time limit in seconds");
        out.levelTime = it.value().get<float>();
      } else {
        ctx.fail(expected);
      }
    }
    out.levelObj.setLabel(v.levelObj.label());
    v = out;
  }
  static void copy(LevelData& dst, const LevelData& src) { dst = src; }
  static void remap(LevelData& v, const RemapTable& map) { FieldTraits<Ref<GameObject>>::remap(v.levelObj, map); }
  static void label(LevelData& v, const char* l) { v.levelObj.setLabel(l); }
};

}  // namespace fw
