#pragma once
// An image a camera draws into (camera.targetTexture), with a depth buffer,
// that materials can then sample ("_ReflectionTex"). The GPU storage is made
// on first use and remade after resize(); release() frees it at once (the
// next use makes it again).
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace fw {

class RenderTexture : public Texture {
 public:
  static constexpr int kMaxSize = 8192;

  // Sizes are clamped to 1..kMaxSize; depth is 0 (none), 16 or 24 bits.
  RenderTexture(int width, int height, int depthBits = 24);
  ~RenderTexture() override;

  int width() const override { return width_; }
  int height() const override { return height_; }
  bool isRenderTexture() const override { return true; }
  int depth() const { return depthBits_; }

  void resize(int width, int height);
  void release();
  // True while GPU storage exists (never in headless runs).
  bool isCreated() const { return gpu_.uploaded(); }

  // Marks kept for code that asks for them; any size works here.
  bool isPowerOfTwo = false;

 private:
  int width_;
  int height_;
  int depthBits_;
};

}  // namespace fw
