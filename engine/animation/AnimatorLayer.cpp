/*
 * Finds a layer's states by name and tests bone paths against its mask by prefix.
 */
#include "engine/animation/AnimatorLayer.h"

namespace fw {

int AnimatorLayer::findState(std::string_view stateName) const {
  // An empty map, as before finalize, falls back to the scan.
  if (!stateByName.empty()) {
    auto it = stateByName.find(std::string(stateName));
    return it == stateByName.end() ? -1 : it->second;
  }
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

bool AnimatorLayer::masks(std::string_view bonePath) const {
  if (mask.empty()) return true;
  for (const std::string& entry : mask) {
    if (bonePath == entry) return true;
    if (entry.empty()) return true;  // the animator's own object covers every bone
    // The slash check lets "root/Arm" cover "root/Arm/Hand" but not its sibling "root/Arm2".
    if (bonePath.size() > entry.size() && bonePath.compare(0, entry.size(), entry) == 0 &&
        bonePath[entry.size()] == '/') {
      return true;
    }
  }
  return false;
}

}  // namespace fw
