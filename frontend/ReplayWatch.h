#pragma once
// The level screen's "Watch" button: plays the best ride kept on this
// machine (ride/ReplayStore.h) of the chosen mode, as it was ridden.
//
// The ride it offers is the best of the last level ridden ("Level"), or
// else of the highest level of the mode that has one. On the trial screen
// (`trials` set) it offers the best of the last trial ridden
// ("CurrentLevel"), or else of the highest trial that has one. `caption` says which
// ("Watch your best: level 4, 0:27.3"), or that there is none yet, in which
// case the button cannot be pressed. Watch() hands the ride to the game's
// RideRecorder and starts the ride through the level screen's loading
// panel; the menu comes back when it is over.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ride/ReplayFile.h"

namespace fw {

class LevelSelection;
class TrialLevelSelection;

class ReplayWatch : public Component {
 public:
  Ref<Text> caption;
  Ref<LevelSelection> levels;
  Ref<TrialLevelSelection> trials;

  void onEnable() override;
  void update() override;

  void Watch();

  // The ride the button offers now, if any.
  const std::optional<ReplayFile>& offered() const { return offered_; }

  static void describe(Reflect<ReplayWatch>& r);

 private:
  void refresh();
  // The mode and the 1-based level (trial) this button looks at now.
  int shownModeNow() const;
  int shownLevelNow() const;

  std::optional<ReplayFile> offered_;
  int shownMode_ = -1;
  int shownLevel_ = -1;
};

}  // namespace fw
