#pragma once
// A spinning prop: every frame it turns about its own `axis` by `speed`
// degrees per second of game time, so it stops while the game is paused or
// ended (time scale 0 or nearly).
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class Rotation : public Component {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  float speed = 0.0f;  // degrees per second
  Axis axis = Axis::Y;

  void update() override;

  static void describe(Reflect<Rotation>& r);
};

// Scene field: "X", "Y", "Z" or 0, 1, 2.
template <>
struct FieldTraits<Rotation::Axis> : ValueFieldTraits<Rotation::Axis> {
  static const char* name() { return "axis"; }
  static void read(Rotation::Axis& v, const nlohmann::json& j, FieldContext& ctx) {
    static constexpr std::array<const char*, 3> kNames = {"X", "Y", "Z"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if ((j.is_string() && j.get<std::string>() == kNames[i]) ||
          (j.is_number_integer() && j.get<long long>() == static_cast<long long>(i))) {
        v = static_cast<Rotation::Axis>(i);
        return;
      }
    }
    ctx.fail("an axis: \"X\", \"Y\", \"Z\" or 0, 1, 2");
  }
};

}  // namespace fw
