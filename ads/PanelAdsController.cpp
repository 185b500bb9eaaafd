/*
 * Turns a panel's enable or disable into an ad placement and, for some panel types, into analytics
 * events. Both callbacks lead to act, which fires the placement first and then maps the panel type
 * to a progression kind. sendProgression takes that kind, reads level and mode from the
 * preferences through key names held in the ad record, and reports to three analytics clients.
 */
#include "ads/PanelAdsController.h"

#include <exception>

#include "ads/AdsController.h"
#include "ads/AdsDataManager.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/analytics/EngineAnalytics.h"
#include "sdk/analytics/EventAnalytics.h"
#include "sdk/analytics/ProgressionAnalytics.h"

namespace fw {

namespace {
// The values from kStart to kFail index the tables in sendProgression, so their numbers and the
// table order must change together. kNone is no valid index and is filtered out in act.
enum Progression { kNone = -1, kStart = 0, kComplete = 1, kFail = 2 };
}

// showStatus picks one of the two callbacks, so a panel acts once per show and hide cycle.
void PanelAdsController::onEnable() {
  if (showStatus == ShowStatus::OnShown) act();
}

void PanelAdsController::onDisable() {
  if (showStatus == ShowStatus::OnHidden) act();
}

void PanelAdsController::act() {
  int progression = kNone;
  try {
    AdsController* ads = AdsController::Instance();
    if (ads == nullptr) throw MissingReference("AdsController.Instance is missing");
    switch (panelType) {
      case PanelType::Fail: ads->ShowFailAds(); break;
      case PanelType::Pause: ads->ShowPauseAds(); break;
      case PanelType::Complete: ads->ShowCompleteAds(); break;
      case PanelType::Level_Loading: ads->ShowLevelLoadingAds(); break;
      case PanelType::Splash_Loading: ads->ShowSplashLoadingAds(); break;
      // Reached by a number outside the enum's five values; the panel is then only logged.
      default:
        Log::warn("ADS", str(describePath(), ": panelType ", static_cast<int>(panelType), " fires no placement"));
        break;
    }
  } catch (const std::exception& e) {
    Log::error("ADS", str(describePath(), ": placement failed: ", e.what()));
  }
  // Kept apart from the placement switch so that a placement that throws cannot prevent the kind
  // from being set. Pause and Splash_Loading stay at kNone and send nothing.
  switch (panelType) {
    case PanelType::Fail: progression = kFail; break;
    case PanelType::Complete: progression = kComplete; break;
    case PanelType::Level_Loading: progression = kStart; break;
    default: break;
  }
  if (progression == kNone) return;
  try {
    sendProgression(progression);
  } catch (const std::exception& e) {
    Log::error("ADS", str(describePath(), ": progression events failed: ", e.what()));
  }
}

// Expects kind 0, 1 or 2, since it indexes the tables unchecked. Exceptions pass to the guard in
// act, and one thrown by an earlier client skips the later ones.
void PanelAdsController::sendProgression(int kind) {
  AdsDataManager* r = AdsDataManager::Instance();
  if (r == nullptr) throw MissingReference("AdsDataManager.Instance is missing");
  if (!r->AutoAnalyticsForProgression) return;
  // The keys are only read: a remote key name can never write the store.
  const int level = r->LevelString ? Prefs::getInt(*r->LevelString, 0) : 0;
  const std::string mode = r->ModeString ? Prefs::getString(*r->ModeString, "") : std::string();
  static constexpr const char* kPrefixes[] = {"LevelStarted", "LevelCompleted", "LevelFailed"};
  static constexpr ProgressionAnalytics::Status kStatus[] = {
      ProgressionAnalytics::Status::Start, ProgressionAnalytics::Status::Complete, ProgressionAnalytics::Status::Fail};
  const std::string levelText = std::to_string(level);
  // With level 3 and mode Snow, a start is reported as 3Snow, as LevelStartedʼs custom event
  // LevelStarted3Snow, and as a progression of mode Snow at level 3.
  if (r->MorethanOneMode) {
    const std::string name = levelText + mode;
    if (kind == kStart)
      EngineAnalytics::levelStart(name);
    else if (kind == kComplete)
      EngineAnalytics::levelComplete(name);
    else
      EngineAnalytics::levelFail(name);
    EventAnalytics::customEvent(std::string(kPrefixes[kind]) + levelText + mode);
    ProgressionAnalytics::addProgressionEvent(kStatus[kind], mode, level);
  } else {
    // Here the first client gets the bare number and the custom event carries no mode: completing
    // level 3 sends LevelCompleted3.
    if (kind == kStart)
      EngineAnalytics::levelStart(level);
    else if (kind == kComplete)
      EngineAnalytics::levelComplete(level);
    else
      EngineAnalytics::levelFail(level);
    EventAnalytics::customEvent(std::string(kPrefixes[kind]) + levelText);
    // Game stands in only when the record has no mode key. A key with nothing stored under it
    // yields an empty mode instead.
    ProgressionAnalytics::addProgressionEvent(kStatus[kind], r->ModeString ? mode : std::string("Game"), level);
  }
}

void PanelAdsController::describe(Reflect<PanelAdsController>& r) {
  r.field("panelType", &PanelAdsController::panelType);
  r.field("showStatus", &PanelAdsController::showStatus);
}

}  // namespace fw
