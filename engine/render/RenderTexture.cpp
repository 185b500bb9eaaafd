/*
 * Keeps a render target's size and depth within range and hands its GPU storage to GpuGarbage on
 * release or destruction.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/render/GpuGarbage.h"

namespace fw {

namespace {
// Rounds up to a supported depth: 8 gives 16, 32 gives 24.
int cleanDepth(int bits) {
  if (bits <= 0) return 0;
  return bits <= 16 ? 16 : 24;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::clamp(width, 1, kMaxSize)),
      height_(std::clamp(height, 1, kMaxSize)),
      depthBits_(cleanDepth(depthBits)) {
  filterMode = FilterMode::Bilinear;
  wrapMode = TextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture() { GpuGarbage::release(GpuGarbage::Kind::RenderTarget, gpu_); }

void RenderTexture::resize(int width, int height) {
  width = std::clamp(width, 1, kMaxSize);
  height = std::clamp(height, 1, kMaxSize);
  // Compared after clamping, so asking for 9000 twice changes nothing the second time.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  touch();
}

void RenderTexture::release() {
  GpuGarbage::release(GpuGarbage::Kind::RenderTarget, gpu_);
  // Cleared so the destructor doesn't hand over the same storage again.
  gpu_ = GpuHandle{};
  touch();
}

}  // namespace fw
