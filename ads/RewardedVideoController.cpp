/*
 * Loads, shows and settles rewarded videos from two networks. ShowRewardedVideo picks a network by
 * the record's order, and startShow marks the show as pending under a number of its own. Network
 * callbacks come back with that number: rewardStep pays and clearPending denies, and both act only
 * if it still matches pendingShow_, so a show is settled once. Requests wanted from inside
 * callbacks are left in requestDue_ for update. Callbacks hold a handle instead of a pointer, so
 * they may outlive the controller.
 */
#include "ads/RewardedVideoController.h"

#include <exception>

#include "ads/AdsDataManager.h"
#include "common/PrefKeys.h"
#include "common/ShopLink.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "sdk/mobileads/RewardedAd.h"
#include "sdk/vexa/VexaAds.h"

namespace fw {

Ref<RewardedVideoController> RewardedVideoController::instance_;

namespace {

// Vexa shows are numbered apart from the first network's ad serials.
constexpr std::uint64_t kVexaShowBit = std::uint64_t{1} << 63;

// Only decides whether a name is logged as unknown. Cash is absent because rewardStep handles it
// before asking.
bool recognised(const std::string& name) {
  return name == "mode" || name == "model" || name == "level" || name == "timer" || name == "levelrespawn" ||
         name == "double";
}

// Runs `fn` on the controller behind `self` if it is still alive.
template <typename Fn>
void withController(HandleId self, Fn&& fn) {
  // The cast gives null both for a handle with no object and for an object of another type, and fn
  // is then skipped.
  if (auto* c = dynamic_cast<RewardedVideoController*>(HandleTable::instance().get(self))) fn(*c);
}

}  // namespace

RewardedVideoController* RewardedVideoController::Instance() { return instance_.get(); }

void RewardedVideoController::awake() {
  RewardedVideoController* current = instance_.get();
  // A second copy, for example from a reloaded scene, removes its own object and leaves the first
  // one in place with its ad and pending show.
  if (current != nullptr && current != this) {
    world()->destroy(gameObject());
    return;
  }
  instance_ = this;
  world()->dontDestroyOnLoad(gameObject());
}

void RewardedVideoController::onDestroy() {
  // A duplicate being destroyed must not clear the reference to the copy that stayed.
  if (instance_.get() == this) instance_ = nullptr;
}

void RewardedVideoController::start() {
  AdsDataManager* record = AdsDataManager::Instance();
  if (record != nullptr && record->RewardedAdsOnOff) RequestRewardedAd();
}

void RewardedVideoController::update() {
  if (requestDue_) {
    // Lowered before the request, so a flag raised again during it is kept for the next frame.
    requestDue_ = false;
    RequestRewardedAd();
  }
  dropDeadBindings();
}

void RewardedVideoController::RequestRewardedVideos() { RequestRewardedAd(); }

// Makes a new ad object on each call and puts it in whichAd, replacing the one before. A failed
// load is reported but not retried here; the next ShowRewardedVideo that finds nothing to show
// raises requestDue_.
void RewardedVideoController::RequestRewardedAd() {
  AdsDataManager* record = AdsDataManager::Instance();
  if (record == nullptr) {
    Log::error("ADS", "RewardedVideoController: no ad record (AdsDataManager); no rewarded ad requested");
    return;
  }
  if (!record->RewardedAdsOnOff) return;
  try {
    auto ad = RewardedAd::create(record->AdmobRewardedID);
    // Captured by the handlers below so that a late event from a replaced ad cannot settle the
    // show of a newer one.
    const std::uint64_t serial = ad->serial();
    const HandleId self = handle();
    // Every handler is attached before the load, so no answer is missed.
    ad->OnAdLoaded.add([self](const AdEventArgs&) {
      withController(self, [](RewardedVideoController& c) { c.OnAdLoadedEvent.invoke(&c); });
    });
    ad->OnAdFailedToLoad.add([self](const AdEventArgs& a) {
      withController(self, [&](RewardedVideoController& c) {
        Log::info("ADS", str("rewarded ad failed to load: ", a.message));
        c.OnAdFailedToLoadEvent.invoke(&c);
      });
    });
    ad->OnAdOpening.add([self](const AdEventArgs&) {
      withController(self, [](RewardedVideoController& c) { c.OnAdOpeningEvent.invoke(&c); });
    });
    ad->OnAdFailedToShow.add([self, serial](const AdEventArgs&) {
      withController(self, [&](RewardedVideoController& c) {
        // Settled before the scene event is raised, so handlers of OnAdFailedToShowEvent already
        // see isReward false, and OnRewardDenied comes first.
        c.clearPending(serial, "the video failed to show");
        c.OnAdFailedToShowEvent.invoke(&c);
      });
    });
    ad->OnAdClosed.add([self, serial](const AdEventArgs&) {
      withController(self, [&](RewardedVideoController& c) {
        // After a paid video this finds nothing pending and returns at once, so a normal close
        // raises no denial.
        c.clearPending(serial, "the video closed without a reward");
        c.OnAdClosedEvent.invoke(&c);
        c.requestDue_ = true;  // the next ad is made next frame, not inside this one's callback
      });
    });
    ad->OnUserEarnedReward.add([self, serial](const AdEventArgs&) {
      withController(self, [&](RewardedVideoController& c) {
        c.rewardStep(serial);
        c.OnUserEarnedRewardEvent.invoke(&c);
      });
    });
    // Stored before the load, so a handler that runs during loadAd already finds the new ad here.
    whichAd = ad;
    ad->loadAd(AdRequest{});
  } catch (const std::exception& e) {
    Log::error("ADS", str("RequestRewardedAd failed: ", e.what()));
  }
}

// Call it before the network's own show, since a callback may arrive inside that call and is
// refused unless its number is pending.
void RewardedVideoController::startShow(std::uint64_t showSerial) {
  isReward = true;
  pendingShow_ = showSerial;
}

bool RewardedVideoController::showFirstNetwork() {
  // The local copy keeps the ad alive if a callback replaces whichAd while it is being shown.
  std::shared_ptr<RewardedAd> ad = whichAd;
  if (!ad || !ad->isLoaded()) return false;
  startShow(ad->serial());
  ad->show();  // a failure to show clears the flag through OnAdFailedToShow
  // True means the show was handed to the network, not that it succeeded. After a failure inside
  // show the other network is not tried.
  return true;
}

bool RewardedVideoController::showVexa(AdsDataManager& record) {
  VexaPlacementContent content = VexaAds::getPlacementContent(record.vexaRewardedID);
  if (!content.isShowableAd()) return false;
  static std::uint64_t vexaShows = 0;  // for the whole run: a show's id is never reused
  // The counter is raised first, so the first show is number 1 and its id is 0x8000000000000001.
  // The top bit is also what AdFinished tests.
  const std::uint64_t show = kVexaShowBit | ++vexaShows;
  startShow(show);
  const HandleId self = handle();
  content.show([self, show](VexaShowResult result) {
    withController(self, [&](RewardedVideoController& c) {
      // A late result for an earlier show carries an older number and stops here, before
      // AdFinished, which has no number to compare.
      if (c.pendingShow_ != show) return;  // not the show this controller is waiting for
      c.AdFinished(result);
    });
  });
  return true;
}

void RewardedVideoController::ShowRewardedVideo(const std::string& whichReward) {
  // Stored before the checks, so even a refused press changes it. Payment uses pendingName_, which
  // a press during a running video leaves alone.
  Prefs::setString(PrefKeys::kRewarded, whichReward);
  AdsDataManager* record = AdsDataManager::Instance();
  if (record == nullptr) {
    Log::error("ADS", "ShowRewardedVideo: no ad record (AdsDataManager); nothing shown");
    return;
  }
  if (!record->RewardedAdsOnOff) {
    Log::info("ADS", "ShowRewardedVideo: rewarded videos are switched off");
    return;
  }
  if (isReward) {
    Log::info("ADS", str("ShowRewardedVideo(\"", whichReward, "\"): a video is already on; ignored"));
    return;
  }
  try {
    // An absent order is treated like an empty one and matches neither network.
    const std::string order = record->RewardedAds.value_or("");
    bool shown = false;
    // Set before the show starts, because a callback inside the show call may already need the
    // name.
    pendingName_ = whichReward;
    if (order == "AU") {
      // The second network is tried only if the first returns false, so at most one show is
      // started per press.
      shown = showFirstNetwork() || showVexa(*record);
    } else if (order == "UA") {
      shown = showVexa(*record) || showFirstNetwork();
    } else {
      Log::info("ADS", str("ShowRewardedVideo: order \"", order, "\" names no network; nothing shown"));
    }
    if (!shown) {
      if (order == "AU" || order == "UA") Log::info("ADS", "ShowRewardedVideo: no rewarded video is ready yet");
      if (!isReward) pendingName_.clear();
      // Whatever was not ready is asked for again, so a later press can show.
      if (!whichAd || (!whichAd->isLoaded() && !whichAd->loading() && !whichAd->showing())) requestDue_ = true;
    }
  } catch (const std::exception& e) {
    Log::error("ADS", str("ShowRewardedVideo failed: ", e.what()));
  }
}

// Goes through the same check as the ad's own callback. If a scene wires it to
// OnUserEarnedRewardEvent, the show is already settled by then and nothing is paid twice.
void RewardedVideoController::OnUserEarnedReward() {
  if (whichAd) rewardStep(whichAd->serial());
}

// With ad serial 5 pending, the top bit is clear and the result is ignored. The same holds for 0,
// when nothing is pending.
void RewardedVideoController::AdFinished(VexaShowResult result) {
  if ((pendingShow_ & kVexaShowBit) == 0) return;  // no Vexa video of ours is on
  if (result == VexaShowResult::Finished) {
    rewardStep(pendingShow_);
  } else {
    clearPending(pendingShow_, result == VexaShowResult::Skipped ? "the video was skipped" : "the video failed");
  }
}

void RewardedVideoController::OnAdClosed() { requestDue_ = true; }

void RewardedVideoController::rewardStep(std::uint64_t showSerial) {
  try {
    if (!isReward || pendingShow_ != showSerial) {
      Log::info("ADS", "rewarded video: a reward arrived for no show of ours; not paid");
      return;
    }
    // The name is copied and the pending state cleared before paying. A repeated callback is then
    // refused, and a handler of OnRewardGranted can start a new show without its state being wiped
    // afterwards.
    const std::string name = pendingName_;
    isReward = false;
    pendingShow_ = 0;
    pendingName_.clear();
    AdsDataManager* record = AdsDataManager::Instance();
    if (record == nullptr || !record->RewardedAdsOnOff) {
      Log::info("ADS", "rewarded video: rewarded videos are switched off; not paid");
      return;
    }
    if (name == "cash") {
      // The show's number goes along as the identity of the payment, which is why show numbers
      // must not repeat within a run.
      ShopLink::grantCoins(kCashCoins, showSerial);
      Log::info("ADS", str("rewarded video: ", kCashCoins, " coins paid"));
    } else if (!recognised(name)) {
      // This branch only logs. OnRewardGranted below is raised for cash, known and unknown names
      // alike.
      Log::info("ADS", str("rewarded video: reward \"", name, "\" is not one of ours; nothing granted"));
    }
    OnRewardGranted.invoke(this, Arg(name));
  } catch (const std::exception& e) {
    Log::error("ADS", str("rewarded video reward failed: ", e.what()));
  }
}

void RewardedVideoController::clearPending(std::uint64_t showSerial, const char* why) {
  // A show already paid or replaced no longer matches, so a late close or failure cannot deny it.
  if (!isReward || pendingShow_ != showSerial) return;
  // Copied because the field is emptied before OnRewardDenied passes the name on.
  const std::string name = pendingName_;
  isReward = false;
  pendingShow_ = 0;
  pendingName_.clear();
  Log::info("ADS", str("rewarded video: ", why, "; no reward"));
  OnRewardDenied.invoke(this, Arg(name));
}

// Runs each frame from update. The controller outlives scene changes, so bindings to unloaded
// objects would otherwise pile up in its events.
void RewardedVideoController::dropDeadBindings() {
  for (SceneEvent* e :
       {&OnAdLoadedEvent, &OnAdFailedToLoadEvent, &OnAdOpeningEvent, &OnAdFailedToShowEvent, &OnUserEarnedRewardEvent,
        &OnAdClosedEvent, &OnAdLeavingApplicationEvent, &OnRewardGranted, &OnRewardDenied}) {
    auto& bindings = e->bindings();
    // An empty id means the binding never had a target object, so it is kept. Only a target that
    // was set and has died removes its binding.
    std::erase_if(bindings,
                  [](const SceneEvent::Binding& b) { return b.target.id() != HandleId{} && !b.target.alive(); });
  }
}

// The strings are the names under which members are registered, so renaming a member here must not
// change its string while scenes still use it.
void RewardedVideoController::describe(Reflect<RewardedVideoController>& r) {
  r.field("OnAdLoadedEvent", &RewardedVideoController::OnAdLoadedEvent);
  r.field("OnAdFailedToLoadEvent", &RewardedVideoController::OnAdFailedToLoadEvent);
  r.field("OnAdOpeningEvent", &RewardedVideoController::OnAdOpeningEvent);
  r.field("OnAdFailedToShowEvent", &RewardedVideoController::OnAdFailedToShowEvent);
  r.field("OnUserEarnedRewardEvent", &RewardedVideoController::OnUserEarnedRewardEvent);
  r.field("OnAdClosedEvent", &RewardedVideoController::OnAdClosedEvent);
  r.field("OnAdLeavingApplicationEvent", &RewardedVideoController::OnAdLeavingApplicationEvent);
  r.field("OnRewardGranted", &RewardedVideoController::OnRewardGranted);
  r.field("OnRewardDenied", &RewardedVideoController::OnRewardDenied);
  r.method("RequestRewardedVideos", &RewardedVideoController::RequestRewardedVideos);
  r.method("RequestRewardedAd", &RewardedVideoController::RequestRewardedAd);
  r.method("ShowRewardedVideo", &RewardedVideoController::ShowRewardedVideo);
  r.method("OnUserEarnedReward", &RewardedVideoController::OnUserEarnedReward);
  r.method("OnAdClosed", &RewardedVideoController::OnAdClosed);
  // This method and the four after it have empty bodies in the header, so calling them changes
  // nothing.
  r.method("OnAdLoaded", &RewardedVideoController::OnAdLoaded);
  r.method("OnAdFailedToLoad", &RewardedVideoController::OnAdFailedToLoad);
  r.method("OnAdOpening", &RewardedVideoController::OnAdOpening);
  r.method("OnAdFailedToShow", &RewardedVideoController::OnAdFailedToShow);
  r.method("OnAdLeavingApplication", &RewardedVideoController::OnAdLeavingApplication);
}

}  // namespace fw
