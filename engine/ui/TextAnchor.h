#pragma once
// Where text sits in its rectangle, for canvas texts and GUI labels.
// Scene files write the integer (0 upper-left ... 8 lower-right) or the name.
namespace fw {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

// 0 left, 0.5 centre, 1 right.
inline float horizontalFactor(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// 0 top, 0.5 middle, 1 bottom.
inline float verticalFactor(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace fw

#include "engine/reflect/FieldTraits.h"
#include "engine/ui/UiEnumField.h"

namespace fw {

template <>
struct FieldTraits<TextAnchor> : ValueFieldTraits<TextAnchor> {
  static const char* name() { return "text anchor"; }
  static void read(TextAnchor& v, const nlohmann::json& j, FieldContext& ctx) {
    static constexpr std::array<const char*, 9> kNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                          "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                          "LowerLeft",  "LowerCenter",  "LowerRight"};
    detail::readUiEnum(v, j, ctx, kNames);
  }
};

}  // namespace fw
