#pragma once
// The engine's analytics client: the standard level events, identified by a
// level name or index, with no event data; and custom events with a data
// map of text keys to text or integer values, kept in the order given.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fw {

class EngineAnalytics {
 public:
  using Value = std::variant<std::string, int>;
  using EventData = std::vector<std::pair<std::string, Value>>;

  static void levelStart(const std::string& name);
  static void levelStart(int index);
  static void levelComplete(const std::string& name);
  static void levelComplete(int index);
  static void levelFail(const std::string& name);
  static void levelFail(int index);
  static void customEvent(const std::string& name, const EventData& data);
};

}  // namespace fw
