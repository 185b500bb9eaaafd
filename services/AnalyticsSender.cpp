/*
 * Turns a panel being enabled into one set of analytics events for the stored level. The status
 * picks the event names and whether the try count is raised or reported; the count lives in the
 * preferences under a key per level. The sends are bracketed as one set in AnalyticsLog, and each
 * runs in its own guard so that an exception cannot leave the set open.
 */
#include "services/AnalyticsSender.h"

#include <climits>
#include <exception>
#include <functional>
#include <string>

#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/analytics/EngineAnalytics.h"
#include "sdk/analytics/EventAnalytics.h"
#include "sdk/analytics/ProgressionAnalytics.h"

namespace fw {

namespace {

constexpr const char* kTag = "ANALYTICS";

// Runs one client call; a failure is logged and the next call still runs.
void guarded(const std::string& who, const char* client, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::error(kTag, str(who, ": ", client, " failed: ", e.what()));
  } catch (...) {
    Log::error(kTag, str(who, ": ", client, " failed"));
  }
}

}  // namespace

bool AnalyticsSender::consentGiven() { return Prefs::getInt(PrefKeys::kPrivacy, 0) == 1; }

void AnalyticsSender::onEnable() { AnalyticsSend(levelStatus); }

void AnalyticsSender::AnalyticsSend(LevelStatusCheck status) {
  const int level = Prefs::getInt(PrefKeys::kLevel, 0);
  EngineAnalytics::EventData data = {
      {"Mode", std::string(Prefs::getInt(PrefKeys::kMode, 0) == 1 ? "OldLevels" : "NewLevels")},
      {"Level", level},
  };
  const std::string triesKey = PrefKeys::tries(level);
  const char* engineName = nullptr;
  const char* eventPrefix = nullptr;
  ProgressionAnalytics::Status progression = ProgressionAnalytics::Status::Start;
  switch (status) {
    case LevelStatusCheck::Start: {
      // A start counts before anything is sent, so the try is recorded even if every client fails.
      // An unset count reads as 0, making the first start try 1.
      const int tries = Prefs::getInt(triesKey, 0);
      // Saturates rather than wrapping past the largest count.
      Prefs::setInt(triesKey, tries < INT_MAX ? tries + 1 : tries);
      engineName = "LevelStart";
      eventPrefix = "LevelStarted__";
      progression = ProgressionAnalytics::Status::Start;
      break;
    }
    case LevelStatusCheck::Fail:
      engineName = "LevelFailed";
      eventPrefix = "LevelFailed__";
      progression = ProgressionAnalytics::Status::Fail;
      break;
    case LevelStatusCheck::Complete:
      // Reads the count without raising it: a level started three times and then completed reports
      // Tries 3.
      data.emplace_back("Tries", Prefs::getInt(triesKey, 0));
      engineName = "LevelCompleted";
      eventPrefix = "LevelCompleted__";
      progression = ProgressionAnalytics::Status::Complete;
      break;
    // An out-of-range value can come from the reflected field. Returning here, before beginSet,
    // leaves no empty set behind.
    default:
      Log::error("CONFIG",
                 str(describePath(), ": levelStatus ", static_cast<int>(status), " is not 0, 1 or 2; nothing sent"));
      return;
  }
  const std::string levelText = std::to_string(level);
  const std::string who = describePath();
  // The four lines go to the queue together (the guarded calls never throw).
  AnalyticsLog::instance().beginSet();
  guarded(who, "engine analytics", [&] { EngineAnalytics::customEvent(engineName, data); });
  // For level 7, a start sends "LevelStarted__7".
  guarded(who, "event analytics", [&] { EventAnalytics::customEvent(eventPrefix + levelText); });
  guarded(who, "progression analytics", [&] { ProgressionAnalytics::addProgressionEvent(progression, "Game", level); });
  guarded(who, "progression analytics", [&] { ProgressionAnalytics::addProgressionEvent(progression, levelText); });
  AnalyticsLog::instance().endSet();
}

void AnalyticsSender::describe(Reflect<AnalyticsSender>& r) { r.field("levelStatus", &AnalyticsSender::levelStatus); }

}  // namespace fw
