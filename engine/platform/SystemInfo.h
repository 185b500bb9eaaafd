#pragma once
// Facts about the machine the game runs on, for the advertising rules that
// depend on the device: the operating-system text, the system memory and a
// model name. Each probe stands alone; one that cannot answer gives its
// empty value (empty text, 0 MB) and the others still answer.
#include <string>

namespace fw {

class SystemInfo {
 public:
  // True only in an Android build (where the OS text carries the API level).
  static bool isAndroid();
  // "Linux 6.1.0-18-amd64 (x86_64)": the kernel name, release and machine;
  // on Android the platform's own description. Empty when unknown.
  static std::string operatingSystem();
  // System memory in MB (SDL's count); 0 when unknown.
  static int systemMemoryMb();
  // The machine's model: the firmware's product name where the OS offers
  // one, else the platform name SDL reports. Empty when unknown.
  static std::string deviceModel();
};

}  // namespace fw
