#pragma once
// Names of the 32 object layers, for scene files and layer masks.
#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

class Layers {
 public:
  // -1 for an unknown name.
  static int nameToLayer(std::string_view name);
  static std::string layerToName(int layer);
  static void define(int layer, const std::string& name);
  // Mask with the bits of the named layers set; unknown names are skipped.
  static std::uint32_t mask(std::initializer_list<std::string_view> names);
};

}  // namespace fw
