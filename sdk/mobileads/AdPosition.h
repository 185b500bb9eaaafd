#pragma once
// Banner positions of the first ad network, in its numbering.
namespace fw {

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

}  // namespace fw
