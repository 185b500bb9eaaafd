/*
 * Turns game events into JSON records that go to AnalyticsLog under "engine". The level calls
 * share one helper and differ only in the event name and in how the level is identified.
 */
#include "sdk/analytics/EngineAnalytics.h"

#include "sdk/analytics/AnalyticsLog.h"

namespace fw {

namespace {
// A text or an int converts to JSON on the way in, so index 3 is written as 3 and the name "3" as
// "3".
void level(const char* event, const nlohmann::ordered_json& id) {
  AnalyticsLog::instance().write("engine", {{"event", event}, {"level", id}});
}
}  // namespace

void EngineAnalytics::levelStart(const std::string& name) { level("level_start", name); }
void EngineAnalytics::levelStart(int index) { level("level_start", index); }
void EngineAnalytics::levelComplete(const std::string& name) { level("level_complete", name); }
void EngineAnalytics::levelComplete(int index) { level("level_complete", index); }
void EngineAnalytics::levelFail(const std::string& name) { level("level_fail", name); }
void EngineAnalytics::levelFail(int index) { level("level_fail", index); }

void EngineAnalytics::customEvent(const std::string& name, const EventData& data) {
  // Starts as an object so that empty data is written as {} and not null. A repeated key keeps its
  // first place but takes the last value: a=1, b=2, a=3 gives {"a":3,"b":2}.
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  for (const auto& [key, value] : data) {
    if (const int* number = std::get_if<int>(&value)) {
      map[key] = *number;
    } else {
      map[key] = std::get<std::string>(value);
    }
  }
  AnalyticsLog::instance().write("engine", {{"event", name}, {"data", std::move(map)}});
}

}  // namespace fw
