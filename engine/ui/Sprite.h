#pragma once
// A picture for an Image: a PNG (or JPEG/TGA/BMP) below content/, named in
// scene files like any asset: "sprite": "asset:ui/knob.png". Empty: the
// Image is a plain colour rectangle. The pixels are loaded the first time the
// image is drawn (see SpriteCache); a file that cannot be read is logged once
// and drawn as plain colour.
#include <string>

#include "engine/reflect/FieldTraits.h"

namespace fw {

struct Sprite {
  std::string path;  // full path (as resolved by the scene loader), empty for none

  bool empty() const { return path.empty(); }
  bool operator==(const Sprite&) const = default;
};

template <>
struct FieldTraits<Sprite> : ValueFieldTraits<Sprite> {
  static const char* name() { return "sprite (asset path)"; }
  static void read(Sprite& v, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
      v.path.clear();
      return;
    }
    if (!j.is_string()) ctx.fail("an asset path such as \"asset:ui/knob.png\", or null");
    v.path = ctx.assetPath(j.get<std::string>());
  }
};

}  // namespace fw
