/*
 * Writes progression records to AnalyticsLog under "progression", with the status as text.
 * initialize() records an event of its own and sets a process-wide flag; progression events are
 * written whether or not it is set.
 */
#include "sdk/analytics/ProgressionAnalytics.h"

#include "sdk/analytics/AnalyticsLog.h"

namespace fw {

namespace {
bool gInitialized = false;
}

void ProgressionAnalytics::initialize() {
  gInitialized = true;
  AnalyticsLog::instance().write("progression", {{"event", "initialize"}});
}

bool ProgressionAnalytics::initialized() { return gInitialized; }

const char* ProgressionAnalytics::statusName(Status status) {
  switch (status) {
    case Status::Start: return "start";
    case Status::Complete: return "complete";
    case Status::Fail: return "fail";
  }
  // Reached only by a value outside the enum, such as a cast integer; callers still get a valid
  // string.
  return "unknown";
}

void ProgressionAnalytics::addProgressionEvent(Status status, const std::string& progression01, int score) {
  AnalyticsLog::instance().write("progression",
                                 {{"status", statusName(status)}, {"progression01", progression01}, {"score", score}});
}

// Leaves the score key out altogether, so no score can be told from a score of 0.
void ProgressionAnalytics::addProgressionEvent(Status status, const std::string& progression01) {
  AnalyticsLog::instance().write("progression", {{"status", statusName(status)}, {"progression01", progression01}});
}

}  // namespace fw
