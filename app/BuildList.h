#pragma once
// The scenes in build order. Loaders rely on the indices: 0 the first scene
// (consent and splash), 1 the menu, 2 the ride, then the bicycle kit's own
// start scene and its three riding scenes.
#include <string>
#include <vector>

namespace fw {

class BuildList {
 public:
  static const std::vector<std::string>& scenes();
};

}  // namespace fw
