#pragma once
// Put on a panel of the ride with a fixed levelStatus: each time the panel
// is shown it reports the level's start, fail or completion to the three
// analytics clients, and a start counts one more try of the level number.
//
// One showing sends, in this order:
//   1. engine analytics: custom event "LevelStart" / "LevelFailed" /
//      "LevelCompleted" with the data map "Mode" ("OldLevels" when the
//      stored "Mode" is 1, else "NewLevels"), "Level" (the stored "Level",
//      0 when unset) and, for a completion only, "Tries";
//   2. event analytics: "LevelStarted__" / "LevelFailed__" /
//      "LevelCompleted__" followed by the level number;
//   3. progression analytics: the status, "Game", the level as the score;
//   4. progression analytics: the status, the level number as text.
// A start first adds 1 to "Tries" + level (counted across modes, never
// reset); the completion's "Tries" entry is that count.
//
// Each client call runs in its own guard: a client that fails is logged
// and the calls after it are still made, so its failure loses no other
// client's event. A status outside the three sends nothing, with a log line.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "services/LevelStatusCheck.h"

namespace fw {

class AnalyticsSender : public Component {
 public:
  LevelStatusCheck levelStatus = LevelStatusCheck::Start;

  void onEnable() override;
  void AnalyticsSend(LevelStatusCheck status);

  // Whether events may leave the device: the stored "Privacy" is 1. Any
  // other value, unset included, counts as no consent.
  static bool consentGiven();

  static void describe(Reflect<AnalyticsSender>& r);
};

}  // namespace fw
