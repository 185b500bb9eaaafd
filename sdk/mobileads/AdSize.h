#pragma once
// A banner size of the first ad network in density-independent units. The
// anchored adaptive size spans the given width at a height the network picks
// for it (a tenth of the width, kept within 50 to 90 units), like
// the real network's anchored adaptive banners.
#include <algorithm>

namespace fw {

struct AdSize {
  int width = 320;
  int height = 50;
  bool adaptive = false;

  static AdSize fixed(int width, int height) { return AdSize{width, height, false}; }
  static AdSize currentOrientationAnchoredAdaptive(int width) {
    const int w = std::max(1, width);
    return AdSize{w, std::clamp(w / 10, 50, 90), true};
  }
  // A full-width marker: the network measures the window when the banner is made.
  static constexpr int kFullWidth = -1;
};

}  // namespace fw
