#pragma once
// The remote services' event analytics: custom events by name.
#include <string>

namespace fw {

class EventAnalytics {
 public:
  static void customEvent(const std::string& name);
};

}  // namespace fw
