/*
 * Writes custom events to AnalyticsLog under "events", with the name alone.
 */
#include "sdk/analytics/EventAnalytics.h"

#include "sdk/analytics/AnalyticsLog.h"

namespace fw {

void EventAnalytics::customEvent(const std::string& name) {
  AnalyticsLog::instance().write("events", {{"event", name}});
}

}  // namespace fw
