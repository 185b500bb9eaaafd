#pragma once
// One bone's local pose (relative to its parent) and which of its channels
// are set. Clips sample into it; layers blend it; the animator writes the set
// channels to the bone's Transform.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fw {

struct BonePose {
  static constexpr std::uint8_t kRotation = 1;
  static constexpr std::uint8_t kPosition = 2;
  static constexpr std::uint8_t kScale = 4;

  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 position{0.0f};  // scene units
  glm::vec3 scale{1.0f};
  std::uint8_t channels = 0;  // kRotation | kPosition | kScale

  bool has(std::uint8_t channel) const { return (channels & channel) != 0; }
};

}  // namespace fw
