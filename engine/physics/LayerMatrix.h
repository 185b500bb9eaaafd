#pragma once
// Which pairs of object layers (0..31) touch each other. Every pair collides
// until told otherwise; the matrix is symmetric.
#include <array>
#include <cstdint>

namespace fw {

class LayerMatrix {
 public:
  static constexpr int kLayerCount = 32;

  // True for layers outside 0..31: an unknown layer is never kept apart.
  bool collide(int layerA, int layerB) const;
  // False for layers outside 0..31.
  bool ignored(int layerA, int layerB) const;
  // Sets whether the two layers pass through each other. A layer outside
  // 0..31 is a configuration error (logged, nothing changes). True when the
  // matrix changed, so pairs already found need a second look.
  bool setIgnored(int layerA, int layerB, bool ignore);

 private:
  static bool valid(int a, int b) { return a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount; }

  std::array<std::uint32_t, kLayerCount> ignoreMask_{};  // bit b of [a]: layers a and b do not collide
};

}  // namespace fw
