#pragma once
// Settings applied to every later request of the first ad network.
#include <string>
#include <vector>

namespace fw {

struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

}  // namespace fw
