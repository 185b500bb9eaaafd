#pragma once
// GL object names that the GL backend made for a mesh or texture. Meshes and
// textures only carry them: they never call GL themselves, so they can be
// built on the scene loader's thread and in headless runs. `context` names
// the backend instance that made them (0: nothing uploaded); names of another
// (closed) context are never used or deleted.
#include <cstdint>

namespace fw {

struct GpuHandle {
  std::uint32_t names[3] = {0, 0, 0};
  std::uint64_t context = 0;
  std::uint64_t version = 0;  // data version the names hold

  bool uploaded() const { return context != 0; }
};

}  // namespace fw
