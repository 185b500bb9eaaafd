/*
 * Runs rewarded videos through the shared RewardBasedVideoAd and through Vexa placements, and pays
 * the reward itself. awake attaches the callbacks of both networks once; ShowAd then records which
 * network, name and show id are pending. Each callback checks source_ before it reaches rewardStep
 * or clearPending, and both of these reset the whole pending state. A closed video sets
 * requestDue_, and update passes the request to AdsStarter on a later frame.
 */
#include "ads/RewardedVideoManager.h"

#include "ads/AdsDataManager.h"
#include "ads/AdsStarter.h"
#include "common/PrefKeys.h"
#include "common/ShopLink.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "sdk/mobileads/RewardBasedVideoAd.h"
#include "sdk/vexa/VexaAds.h"

namespace fw {

Ref<RewardedVideoManager> RewardedVideoManager::instance_;

namespace {

// Reward ids of this manager's shows, apart from the controller's.
constexpr std::uint64_t kManagerShowBit = std::uint64_t{1} << 62;

// Looks the manager up at call time, so a callback that outlives it does nothing.
template <typename Fn>
void withManager(HandleId self, Fn&& fn) {
  if (auto* m = dynamic_cast<RewardedVideoManager*>(HandleTable::instance().get(self))) fn(*m);
}

}  // namespace

RewardedVideoManager* RewardedVideoManager::Instance() { return instance_.get(); }

void RewardedVideoManager::awake() {
  RewardedVideoManager* current = instance_.get();
  // A duplicate leaves before any callback is attached, so one video event does not reach two
  // managers.
  if (current != nullptr && current != this) {
    world()->destroy(gameObject());
    return;
  }
  instance_ = this;
  world()->dontDestroyOnLoad(gameObject());
  // Attached at creation, before anything can load the video or start the
  // networks, so no event is missed.
  RegisterEvents();
  const HandleId self = handle();
  // This listener is told of finished placements by id, not of one particular show, so
  // onVexaFinished has to pick out its own.
  VexaAds::addFinishedListener([self](const std::string& placementId, VexaShowResult result) {
    withManager(self, [&](RewardedVideoManager& m) { m.onVexaFinished(placementId, result); });
  });
}

void RewardedVideoManager::onDestroy() {
  // Only the registered copy may clear the reference; a duplicate's destruction leaves it alone.
  if (instance_.get() == this) instance_ = nullptr;
}

void RewardedVideoManager::start() {
  // A show started before start runs keeps its flag, since clearing it would make rewardStep
  // refuse the reward.
  if (source_ == Source::None) isRewarded = false;
}

void RewardedVideoManager::update() {
  if (!requestDue_) return;
  // Lowered first, so a request made while the starter runs is not lost.
  requestDue_ = false;
  if (AdsStarter* starter = AdsStarter::Instance()) {
    starter->RequestRewardBasedVideo();
  } else {
    Log::info("ADS", "RewardedVideoManager: no AdsStarter to request the next video from");
  }
}

void RewardedVideoManager::RegisterEvents() {
  // awake calls this, and it is also registered as a scene method. Without the guard a second call
  // would attach the handlers twice.
  if (registered_) return;
  registered_ = true;
  auto video = RewardBasedVideoAd::instance();
  const HandleId self = handle();
  // Wraps a member function so that it is called through the manager's handle; the lambda keeps no
  // pointer to the manager.
  auto bind = [self](void (RewardedVideoManager::*fn)(const AdEventArgs&)) {
    return [self, fn](const AdEventArgs& a) { withManager(self, [&](RewardedVideoManager& m) { (m.*fn)(a); }); };
  };
  video->OnAdLoaded.add(bind(&RewardedVideoManager::HandleRewardBasedVideoLoaded));
  video->OnAdFailedToLoad.add(bind(&RewardedVideoManager::HandleRewardBasedVideoFailedToLoad));
  video->OnAdOpening.add(bind(&RewardedVideoManager::HandleRewardBasedVideoOpened));
  video->OnAdStarted.add(bind(&RewardedVideoManager::HandleRewardBasedVideoStarted));
  video->OnAdRewarded.add(bind(&RewardedVideoManager::HandleRewardBasedVideoRewarded));
  video->OnAdClosed.add(bind(&RewardedVideoManager::HandleRewardBasedVideoClosed));
  video->OnAdLeavingApplication.add(bind(&RewardedVideoManager::HandleRewardBasedVideoLeftApplication));
}

void RewardedVideoManager::ShowAd(const std::string& whichReward) {
  // Written before the checks below, so it holds the last name asked for, even when nothing is
  // shown.
  Prefs::setString(PrefKeys::kReward, whichReward);
  Log::info("ADS", "VideoIsStarted");
  AdsDataManager* record = AdsDataManager::Instance();
  if (record == nullptr) {
    Log::error("ADS", "ShowAd: no ad record (AdsDataManager); nothing shown");
    return;
  }
  if (isRewarded && source_ != Source::None) {
    Log::info("ADS", str("ShowAd(\"", whichReward, "\"): a video is already on; ignored"));
    return;
  }
  static std::uint64_t shows = 0;  // for the whole run: a show's id is never reused
  // Tries the shared video. False means nothing is left pending, so the other network can follow
  // with a fresh id.
  auto older = [&]() {
    auto video = RewardBasedVideoAd::instance();
    if (!video->isLoaded()) return false;
    // The pending state is complete before show is called, so a callback that arrives inside the
    // call finds it.
    isRewarded = true;
    source_ = Source::Older;
    pendingName_ = whichReward;
    // Both networks share the counter. The first show gets 0x4000000000000001, whose clear top bit
    // keeps it apart from the controller's Vexa shows.
    showId_ = kManagerShowBit | ++shows;
    if (video->show()) return true;
    clearPending("the video failed to show");
    return false;
  };
  auto vexa = [&]() {
    const std::string id = record->vexaRewardedID;
    if (!VexaAds::isReady(id)) return false;
    isRewarded = true;
    source_ = Source::Vexa;
    pendingName_ = whichReward;
    // Kept so that the finish of another placement is not taken for this show.
    pendingPlacement_ = id;
    showId_ = kManagerShowBit | ++shows;
    return VexaAds::show(id);  // a failure reaches onVexaFinished as Failed
  };
  const std::string order = record->RewardedAds.value_or("");
  bool shown = false;
  if (order == "AU") {
    // Stops at the first network that starts, so the second is asked only after a false.
    shown = older() || vexa();
  } else if (order == "UA") {
    shown = vexa() || older();
  } else {
    Log::info("ADS", str("ShowAd: order \"", order, "\" names no network; nothing shown"));
  }
  if (!shown && (order == "AU" || order == "UA")) Log::info("ADS", "ShowAd: no rewarded video is ready yet");
}

void RewardedVideoManager::HandleRewardBasedVideoRewarded(const AdEventArgs&) {
  // The video object is shared, so its reward counts only while this manager has a show of it
  // pending.
  if (source_ != Source::Older) return;
  rewardStep();
}

void RewardedVideoManager::HandleRewardBasedVideoClosed(const AdEventArgs&) {
  // After a reward, source_ is already None, so the close skips this and only asks for the next
  // video.
  if (source_ == Source::Older) clearPending("the video closed without a reward");
  requestDue_ = true;  // the next video is asked for next frame, not inside this callback
}

// Only logs; no new request is scheduled from here.
void RewardedVideoManager::HandleRewardBasedVideoFailedToLoad(const AdEventArgs& args) {
  Log::info("ADS", str("HandleRewardBasedVideoFailedToLoad event received with message: ", args.message));
}

void RewardedVideoManager::onVexaFinished(const std::string& placementId, VexaShowResult result) {
  // rewardStep compares no show id, so this test is what ties a Vexa result to the pending show.
  if (source_ != Source::Vexa || placementId != pendingPlacement_) return;  // not the show this manager started
  if (result == VexaShowResult::Failed) {
    Log::warn("ADS", "The ad did not finish due to an error.");
    clearPending("the video failed");
  } else if (result == VexaShowResult::Finished) {
    rewardStep();
  } else {
    clearPending("the video was skipped");
  }
}

void RewardedVideoManager::rewardStep() {
  if (!isRewarded) return;
  const std::string name = pendingName_;
  // Name and id are copied before the reset, because the payment below still needs them. Resetting
  // first makes a repeated callback stop at the isRewarded test.
  const std::uint64_t id = showId_;
  isRewarded = false;
  source_ = Source::None;
  pendingName_.clear();
  pendingPlacement_.clear();
  showId_ = 0;
  AdsDataManager* record = AdsDataManager::Instance();
  // The switch is read again when the video ends, so turning it off during a video stops the
  // payment; the show still counts as used.
  if (record == nullptr || !record->RewardedAdsOnOff) {
    Log::info("ADS", "rewarded video: rewarded videos are switched off; not paid");
    return;
  }
  // Only cash is paid here. The names dozen, Car and ModeUnlock are accepted without a log line,
  // and nothing is granted for them in this method.
  if (name == "cash") {
    ShopLink::grantCoins(kCashCoins, id);
    Log::info("ADS", str("rewarded video: ", kCashCoins, " coins paid"));
  } else if (name != "dozen" && name != "Car" && name != "ModeUnlock") {
    Log::info("ADS", str("rewarded video: reward \"", name, "\" is not one of ours; nothing granted"));
  }
}

void RewardedVideoManager::clearPending(const char* why) {
  // With nothing pending it returns without a log line. Unlike the controller's method of the same
  // name, it raises no event.
  if (!isRewarded && source_ == Source::None) return;
  isRewarded = false;
  source_ = Source::None;
  pendingName_.clear();
  pendingPlacement_.clear();
  showId_ = 0;
  Log::info("ADS", str("rewarded video: ", why, "; no reward"));
}

void RewardedVideoManager::describe(Reflect<RewardedVideoManager>& r) {
  r.method("RegisterEvents", &RewardedVideoManager::RegisterEvents);
  r.method("ShowAd", &RewardedVideoManager::ShowAd);
}

}  // namespace fw
