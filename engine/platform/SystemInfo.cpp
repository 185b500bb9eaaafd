/*
 * Describes the host machine using uname, SDL and Linux firmware files; the functions share no
 * state and do not call each other, so they work in any order.
 */
#include "engine/platform/SystemInfo.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <fstream>

namespace fw {

bool SystemInfo::isAndroid() {
#if defined(__ANDROID__)
  return true;
#else
  return false;
#endif
}

std::string SystemInfo::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return std::string();
  return std::string(u.sysname) + " " + u.release + " (" + u.machine + ")";
}

int SystemInfo::systemMemoryMb() {
  // SDL answers from the OS without initialising any subsystem.
  const int mb = SDL_GetSystemRAM();
  return mb > 0 ? mb : 0;
}

std::string SystemInfo::deviceModel() {
  // PC firmware usually provides the first path, device-tree boards the second; the order decides
  // which wins.
  for (const char* file : {"/sys/devices/virtual/dmi/id/product_name", "/sys/firmware/devicetree/base/model"}) {
    std::ifstream in(file);
    std::string model;
    // Device-tree text ends in a NUL byte that getline keeps, so "Board \0" must be trimmed to
    // "Board".
    if (in && std::getline(in, model)) {
      while (!model.empty() && (model.back() == '\0' || model.back() == ' ' || model.back() == '\n')) model.pop_back();
      // A blank name falls through to the next source.
      if (!model.empty()) return model;
    }
  }
  const char* platform = SDL_GetPlatform();
  return platform ? std::string(platform) : std::string();
}

}  // namespace fw
