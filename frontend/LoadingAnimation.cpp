#include "frontend/LoadingAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fw {

namespace {
constexpr const char* kStepName = "LoadNextScene";
}

void LoadingAnimation::onEnable() {
  Time::setTimeScale(1.0f);
  cancelInvoke(kStepName);  // disabling cancels it already; never run two schedules
  invokeRepeating(kStepName, kStepSeconds, kStepSeconds);
}

void LoadingAnimation::LoadNextScene() {
  Image* bar = loadingBar.get();
  if (!bar) {
    if (!reportedNoBar_) Log::warn("CONFIG", str(describePath(), ": no loadingBar; nothing to fill"));
    reportedNoBar_ = true;
    cancelInvoke(kStepName);
    return;
  }
  // The fill is clamped to 0..1, so it never passes 1: stop at full instead
  // of stepping without effect until the panel goes away.
  if (bar->fillAmount() >= 1.0f) {
    cancelInvoke(kStepName);
    return;
  }
  bar->setFillAmount(bar->fillAmount() + kFillStep);
}

void LoadingAnimation::ShowText() {
  if (num > kFullPercent) return;  // caption stays at 100%; num never grows without bound
  ++num;
  if (num > kFullPercent) return;
  if (Text* text = loadingText.get()) {
    text->text = str(num, "%");
  } else if (!reportedNoText_) {
    Log::warn("CONFIG", str(describePath(), ": no loadingText; the percent is not shown"));
    reportedNoText_ = true;
  }
}

void LoadingAnimation::describe(Reflect<LoadingAnimation>& r) {
  r.field("loadingBar", &LoadingAnimation::loadingBar);
  r.field("loadingText", &LoadingAnimation::loadingText);
  r.field("num", &LoadingAnimation::num);
  r.method("LoadNextScene", &LoadingAnimation::LoadNextScene);
  r.method("ShowText", &LoadingAnimation::ShowText);
}

}  // namespace fw
