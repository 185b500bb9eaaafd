/*
 * Serves ads by placement id from the house-ad inventory and stage, over one process-wide State.
 * Asking isReady about an id the inventory knows starts a load; the inventory decides its outcome
 * at once, but the answer lands after the decided latency, through a stage timer. A ready
 * placement can then be shown as a video or a card, which uses up its readiness, and closing it
 * raises finished and starts the next load. Load and close callbacks carry the generation they
 * began in, so those from before a reset are ignored.
 */
#include "sdk/vexa/VexaAds.h"

#include <utility>

#include "engine/core/Log.h"
#include "sdk/houseads/AdInventory.h"
#include "sdk/houseads/HouseAdStage.h"

namespace fw {

namespace {

// ready and loading are not set together: load refuses when either is set, and its answer clears
// loading before it may set ready. After an unfilled answer both are false, so the next isReady
// tries again.
struct Placement {
  bool ready = false;
  bool loading = false;
  AdCreative creative;
  float closeAfter = VexaAds::kImageSeconds;
  std::string video;  // full path; empty: the creative's card
};

struct State {
  bool initialized = false;
  bool testMode = false;
  std::string gameId;
  std::map<std::string, Placement> placements;
  std::vector<VexaAds::StartedListener> started;
  std::vector<VexaAds::FinishedListener> finished;
  int shows = 0;
  int generation = 0;  // answers of an earlier run (before reset) are dropped
};

State& state() {
  static State s;
  return s;
}

void load(const std::string& id) {
  State& s = state();
  Placement& p = s.placements[id];
  if (p.loading || p.ready) return;
  HouseAdStage* stage = HouseAdStage::get();
  if (stage == nullptr) return;
  p.loading = true;
  AdInventory::Decision d = AdInventory::instance().decide(id);
  const int generation = s.generation;
  // The callback looks the placement up again instead of keeping p, because reset replaces the
  // whole State and destroys its placements.
  stage->after(d.latencySeconds, HandleId{}, [id, d, generation]() {
    State& st = state();
    if (st.generation != generation) return;
    Placement& pl = st.placements[id];
    pl.loading = false;
    if (d.outcome == AdInventory::Decision::Outcome::Filled) {
      pl.ready = true;
      pl.creative = d.creative;
      pl.video = d.video;
      // A negative closeAfterSeconds leaves the delay as it was, 2 s for a new placement.
      if (d.closeAfterSeconds >= 0.0) pl.closeAfter = static_cast<float>(d.closeAfterSeconds);
    } else {
      Log::info("ADS", str("Vexa placement \"", id, "\": ", d.message));
    }
  });
}

void finish(const std::string& id, VexaShowResult result, const std::function<void(VexaShowResult)>& onFinished = {}) {
  if (onFinished) onFinished(result);
  // Iterates over a copy: a listener that adds another grows the vector, which could invalidate
  // the loop.
  const auto listeners = state().finished;
  for (const auto& l : listeners) l(id, result);
}

}  // namespace

void VexaAds::initialize(const std::string& gameId, bool testMode) {
  State& s = state();
  s.gameId = gameId;
  s.testMode = testMode;
  // A repeated call updates the game id and test mode, then stops before the log line and the
  // inventory load.
  if (s.initialized) return;
  s.initialized = true;
  Log::info("ADS", str("Vexa ad network: initialised for game \"", gameId, "\"", testMode ? " in test mode" : ""));
  AdInventory::instance().ensureLoaded();
}

bool VexaAds::isInitialized() { return state().initialized; }
bool VexaAds::testMode() { return state().testMode; }
const std::string& VexaAds::gameId() { return state().gameId; }

bool VexaAds::isReady(const std::string& placementId) {
  State& s = state();
  if (!s.initialized || placementId.empty()) return false;
  auto it = s.placements.find(placementId);
  if (it == s.placements.end() || (!it->second.ready && !it->second.loading)) {
    // A placement starts loading the first time the game asks about it.
    if (AdInventory::instance().unit(placementId) != nullptr) load(placementId);
    // load may just have inserted the entry, so the first search's result can be out of date.
    it = s.placements.find(placementId);
  }
  return it != s.placements.end() && it->second.ready;
}

bool VexaAds::show(const std::string& placementId, std::function<void(VexaShowResult)> onFinished) {
  State& s = state();
  HouseAdStage* stage = HouseAdStage::get();
  auto it = s.placements.find(placementId);
  if (!s.initialized || stage == nullptr || it == s.placements.end() || !it->second.ready) {
    finish(placementId, VexaShowResult::Failed, onFinished);
    return false;
  }
  const float seconds = it->second.closeAfter;
  const int generation = s.generation;
  bool shown = false;
  if (!it->second.video.empty()) {
    shown = stage->showRewardedVideo(it->second.video, seconds, [placementId, generation, onFinished](bool watched) {
      if (state().generation != generation) return;
      finish(placementId, watched ? VexaShowResult::Finished : VexaShowResult::Skipped, onFinished);
      load(placementId);  // the network loads the next one itself
    });
  } else {
    shown = stage->showInterstitial(it->second.creative, seconds, [placementId, generation, onFinished]() {
      if (state().generation != generation) return;
      finish(placementId, VexaShowResult::Finished, onFinished);
      load(placementId);
    });
  }
  if (!shown) {
    finish(placementId, VexaShowResult::Failed, onFinished);
    return false;
  }
  // Cleared only once the stage has accepted the ad, so a refused show leaves the placement ready
  // for another attempt.
  it->second.ready = false;
  ++s.shows;
  const auto listeners = s.started;
  for (const auto& l : listeners) l(placementId);
  return true;
}

// Goes through isReady, so asking can itself start a load. The returned type is fixed at this
// moment, while the content's show checks readiness again.
VexaPlacementContent VexaAds::getPlacementContent(const std::string& placementId) {
  return VexaPlacementContent(
      placementId, isReady(placementId) ? VexaPlacementContent::Type::ShowableAd : VexaPlacementContent::Type::NoFill);
}

void VexaAds::addStartedListener(StartedListener listener) {
  if (listener) state().started.push_back(std::move(listener));
}

void VexaAds::addFinishedListener(FinishedListener listener) {
  if (listener) state().finished.push_back(std::move(listener));
}

void VexaAds::setReadyForTest(const std::string& placementId, bool ready, const std::string& video,
                              float closeAfterSeconds) {
  Placement& p = state().placements[placementId];
  p.video = video;
  p.closeAfter = closeAfterSeconds;
  p.ready = ready;
  p.loading = !ready;  // a placement marked not ready stays so (it does not load)
  p.creative.id = placementId;
  p.creative.title = "Vexa " + placementId;
}

int VexaAds::showCount() { return state().shows; }

void VexaAds::setMetaData(const VexaMetaData& metaData) {
  VexaMetaData::keep(metaData);
  for (const auto& [key, value] : metaData.entries())
    Log::info("ADS", str("Vexa ad network: metadata ", metaData.category(), ".", key, " = ", value));
}

void VexaAds::reset() {
  State& s = state();
  const int generation = s.generation + 1;
  // State{} puts the generation back to 0, hence the saved count: without it, a load begun in
  // generation 0 would match again after the reset and fill a placement of the new run.
  s = State{};
  s.generation = generation;
}

}  // namespace fw
