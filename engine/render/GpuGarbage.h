#pragma once
// GL names of meshes and textures that went away, waiting for the GL backend
// to delete them on the render thread at the start of its next frame.
// Destructors of meshes and textures post here from any thread; nothing here
// calls GL.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/render/GpuHandle.h"

namespace fw {

class GpuGarbage {
 public:
  enum class Kind { Mesh, Texture, RenderTarget };
  struct Entry {
    Kind kind;
    GpuHandle handle;
  };

  static void release(Kind kind, const GpuHandle& handle);
  // Everything posted so far; the queue is empty afterwards.
  static std::vector<Entry> take();
  static std::size_t pending();

  // A fresh identifier for a GL backend instance (never 0).
  static std::uint64_t newContextId();
};

}  // namespace fw
