/*
 * Fills the four probe functions with pointers to SystemInfo calls, in the struct's declaration
 * order.
 */
#include "ads/DeviceProbe.h"

#include "engine/platform/SystemInfo.h"

namespace fw {

DeviceProbe DeviceProbe::platform() {
  return DeviceProbe{&SystemInfo::isAndroid, &SystemInfo::operatingSystem, &SystemInfo::systemMemoryMb,
                     &SystemInfo::deviceModel};
}

}  // namespace fw
