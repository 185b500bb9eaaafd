#pragma once
// Put on a panel (fail, pause, complete, loading screens): when the panel is
// shown (showStatus OnShown) or hidden (OnHidden) it fires the placement of
// its panelType on AdsController and, for the level-loading, fail and
// complete panels, sends the level's progression events to the three
// analytics clients when AutoAnalyticsForProgression is on.
//
// The placement and the events each run in their own guard: a missing
// AdsController, or a placement that fails, is logged and the events are
// still sent. The level is the integer stored under the record's LevelString
// key (0 when absent), the mode the string under ModeString (empty); both
// are only read.
#include <string>

#include "ads/PanelType.h"
#include "ads/ShowStatus.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class PanelAdsController : public Component {
 public:
  PanelType panelType = PanelType::Fail;
  ShowStatus showStatus = ShowStatus::OnShown;

  void onEnable() override;
  void onDisable() override;

  static void describe(Reflect<PanelAdsController>& r);

 private:
  void act();
  void sendProgression(int kind);
};

}  // namespace fw
