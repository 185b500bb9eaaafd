#pragma once
// Where the ad record's device facts come from: the platform by default;
// tests put in a device of their own (an Android description, a memory size).
#include <functional>
#include <string>

namespace fw {

struct DeviceProbe {
  std::function<bool()> isAndroid;
  std::function<std::string()> operatingSystem;
  std::function<int()> systemMemoryMb;
  std::function<std::string()> deviceModel;

  // The machine this runs on (engine/platform/SystemInfo).
  static DeviceProbe platform();
};

}  // namespace fw
