#pragma once
// The first ad network's report when its initialisation completes.
#include <string>

namespace fw {

struct InitializationStatus {
  bool ready = true;
  std::string description = "house-ad adapter ready";
};

}  // namespace fw
