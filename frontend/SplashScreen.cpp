/*
 * Waits out the title card's hold time in a routine begun at start, then activates the loading
 * panel, or logs an error when there is none to activate.
 */
#include "frontend/SplashScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fw {

void SplashScreen::start() { startRoutine(showTitle()); }

Routine SplashScreen::showTitle() {
  co_await waitRealtime(holdSeconds);
  if (GameObject* panel = loadingPanel.get()) {
    panel->setActive(true);
  } else {
    Log::error("CONFIG", str(describePath(), ": no loadingPanel; the menu never loads"));
  }
}

void SplashScreen::describe(Reflect<SplashScreen>& r) {
  r.field("holdSeconds", &SplashScreen::holdSeconds);
  r.field("loadingPanel", &SplashScreen::loadingPanel);
  r.method("showTitle", &SplashScreen::showTitle);
}

}  // namespace fw
