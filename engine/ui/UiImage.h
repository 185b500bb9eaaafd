#pragma once
// Pixels on the CPU side for the UI: a font atlas page (one channel: coverage)
// or a sprite (four channels, RGBA). Rows are stored top row first. The GL
// backend uploads an image the first time it is drawn and again whenever
// `version` changes. Versions come from one counter for all images
// (nextVersion), so an image made where another one was freed never passes
// for the old one.
#include <atomic>
#include <cstdint>
#include <vector>

namespace fw {

struct UiImage {
  int width = 0;
  int height = 0;
  int channels = 4;  // 1 (coverage) or 4 (RGBA)
  std::vector<std::uint8_t> pixels;
  std::uint64_t version = nextVersion();

  // Call after changing the pixels.
  void touch() { version = nextVersion(); }

  static std::uint64_t nextVersion() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
  }
};

}  // namespace fw
