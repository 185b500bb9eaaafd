/*
 * Forwards a press to the rewarded video controller or manager and turns the controller's answers
 * into this button's own scene events. On the controller path Show subscribes through listen,
 * starts the video and sets waiting_ if the show became this button's; answer later clears it and
 * raises the event. The manager path only forwards the name and gets no answer back.
 */
#include "ads/RewardedVideoButton.h"

#include "ads/RewardedVideoController.h"
#include "ads/RewardedVideoManager.h"
#include "engine/core/Log.h"

namespace fw {

void RewardedVideoButton::Show() {
  if (useManager) {
    if (RewardedVideoManager* m = RewardedVideoManager::Instance()) {
      m->ShowAd(whichReward);
      return;
    }
  } else if (RewardedVideoController* c = RewardedVideoController::Instance()) {
    listen(*c);
    const bool wasOn = c->isReward;
    // Listeners are in place before this call. A show that fails inside it has already cleared
    // isReward, so the test below does not start a wait.
    c->ShowRewardedVideo(whichReward);
    // Ours only when this press started the show (a video already on ignores it).
    if (!wasOn && c->isReward && c->pendingReward() == whichReward) waiting_ = true;
    return;
  }
  // Reached when the chosen instance is missing; the other one is not tried instead.
  Log::error("ADS", str("RewardedVideoButton: no ", useManager ? "RewardedVideoManager" : "RewardedVideoController",
                        " in this run; no video for \"", whichReward, "\""));
}

void RewardedVideoButton::listen(RewardedVideoController& c) {
  // Repeated presses against the same controller keep the existing listeners, so one answer is not
  // heard twice.
  if (heard_.get() == &c) return;
  if (RewardedVideoController* old = heard_.get()) {
    old->OnRewardGranted.removeListener(grantedId_);
    old->OnRewardDenied.removeListener(deniedId_);
  }
  heard_ = &c;
  // The listeners capture a Ref and test it, so they do not depend on a raw pointer to the button.
  Ref<RewardedVideoButton> self(this);
  grantedId_ = c.OnRewardGranted.addListener([self](const std::string& name) {
    if (RewardedVideoButton* b = self.get()) b->answer(name, true);
  });
  deniedId_ = c.OnRewardDenied.addListener([self](const std::string& name) {
    if (RewardedVideoButton* b = self.get()) b->answer(name, false);
  });
}

void RewardedVideoButton::answer(const std::string& name, bool granted) {
  if (!waiting_ || name != whichReward) return;
  // Cleared before the event is raised, because a handler may call Show again and set it for a new
  // video.
  waiting_ = false;
  (granted ? onGranted : onDenied).invoke(this, Arg(name));
}

void RewardedVideoButton::onDestroy() {
  if (RewardedVideoController* c = heard_.get()) {
    c->OnRewardGranted.removeListener(grantedId_);
    c->OnRewardDenied.removeListener(deniedId_);
  }
  heard_ = nullptr;
  waiting_ = false;
}

void RewardedVideoButton::describe(Reflect<RewardedVideoButton>& r) {
  r.field("whichReward", &RewardedVideoButton::whichReward);
  r.field("useManager", &RewardedVideoButton::useManager);
  r.field("onGranted", &RewardedVideoButton::onGranted);
  r.field("onDenied", &RewardedVideoButton::onDenied);
  r.method("Show", &RewardedVideoButton::Show);
}

}  // namespace fw
