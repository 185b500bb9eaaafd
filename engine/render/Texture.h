#pragma once
// Base of the images a material can sample: Texture2D (pixels in memory)
// and RenderTexture (drawn into by a camera). Shared through std::shared_ptr.
#include <cstdint>
#include <string>

#include "engine/render/GpuHandle.h"

namespace fw {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
 public:
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool isRenderTexture() const { return false; }

  std::string name;
  FilterMode filterMode = FilterMode::Trilinear;  // Trilinear builds mipmaps
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

  // Bumped by every change the GPU copy must follow.
  std::uint64_t version() const { return version_; }
  GpuHandle& gpu() const { return gpu_; }

 protected:
  Texture() = default;
  void touch() { ++version_; }

  mutable GpuHandle gpu_;

 private:
  std::uint64_t version_ = 1;
};

}  // namespace fw
