#pragma once
// The engine's analytics client: the standard level events, identified by a
// level name or index, with no event data.
#include <string>

namespace fw {

class EngineAnalytics {
 public:
  static void levelStart(const std::string& name);
  static void levelStart(int index);
  static void levelComplete(const std::string& name);
  static void levelComplete(int index);
  static void levelFail(const std::string& name);
  static void levelFail(int index);
};

}  // namespace fw
