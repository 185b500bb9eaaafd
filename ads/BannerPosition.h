#pragma once
// Screen positions of a banner, numbered as the first ad network numbers them.
namespace fw {

enum class BannerPosition {
  top = 0,
  bottom = 1,
  topLeft = 2,
  topRight = 3,
  bottomLeft = 4,
  bottomRight = 5,
  center = 6
};

}  // namespace fw
