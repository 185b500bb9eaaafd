#pragma once
// The Vexa ad network's client (a stand-in of our own serving house ads from
// content/ads/). initialize(gameId, testMode) starts it; from then on every
// placement of the inventory loads in the background (its fill, latency and
// failure as the inventory says) and isReady tells whether it can show. A
// shown placement raises started, then finished(id, Finished | Skipped |
// Failed) when it closes, and loads again. Listeners are called on the main
// thread. Placement identifiers are keys into the inventory.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sdk/houseads/AdCreative.h"
#include "sdk/vexa/VexaMetaData.h"
#include "sdk/vexa/VexaPlacementContent.h"
#include "sdk/vexa/VexaShowResult.h"

namespace fw {

class VexaAds {
 public:
  // Real seconds before the close button unless the inventory's unit sets
  // its own (the shipped video placements run 5 s).
  static constexpr float kImageSeconds = 2.0f;

  using StartedListener = std::function<void(const std::string& placementId)>;
  using FinishedListener = std::function<void(const std::string& placementId, VexaShowResult result)>;

  static void initialize(const std::string& gameId, bool testMode);
  static bool isInitialized();
  static bool testMode();
  static const std::string& gameId();
  static bool isReady(const std::string& placementId);
  // Shows a ready placement; false (finished Failed raised) when it is not
  // ready. A placement with a video plays it with a skip button: Finished
  // when watched to its end, Skipped when skipped. `onFinished`, when given,
  // hears this show's result once, before the listeners.
  static bool show(const std::string& placementId, std::function<void(VexaShowResult)> onFinished = {});
  // The placement's content: showable when the placement is ready.
  static VexaPlacementContent getPlacementContent(const std::string& placementId);
  static void addStartedListener(StartedListener listener);
  static void addFinishedListener(FinishedListener listener);
  // Hands a metadata record to the network (consent: category "gdpr", entry
  // "consent" = "true" / "false"); callable before initialize.
  static void setMetaData(const VexaMetaData& metaData);

  // Test settings: marks a placement ready at once (no load), showing a card,
  // or `video` (a full path) when given, with its close (or skip) button
  // after `closeAfterSeconds`.
  static void setReadyForTest(const std::string& placementId, bool ready, const std::string& video = {},
                              float closeAfterSeconds = kImageSeconds);
  static int showCount();
  static void reset();
};

}  // namespace fw
