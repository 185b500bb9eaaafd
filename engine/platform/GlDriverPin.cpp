#include "engine/platform/GlDriverPin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace fw {

#if defined(__SANITIZE_ADDRESS__)
namespace {

// Libraries of the GL stack: the vendor-neutral dispatch, Mesa's loader and
// drivers, and the LLVM that the software rasteriser compiles shaders with.
bool isGlLibrary(const char* path) {
  static constexpr const char* kParts[] = {"libGL", "libEGL", "mesa", "_dri.so", "gallium", "libLLVM", "libglapi"};
  for (const char* part : kParts) {
    if (std::strstr(path, part) != nullptr) return true;
  }
  return false;
}

int pinLibrary(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0' && isGlLibrary(info->dlpi_name)) {
    // RTLD_NOLOAD: only libraries already loaded; RTLD_NODELETE: never unloaded.
    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

}  // namespace

void GlDriverPin::pinForLeakReports() { dl_iterate_phdr(pinLibrary, nullptr); }
#else
void GlDriverPin::pinForLeakReports() {}
#endif

}  // namespace fw
