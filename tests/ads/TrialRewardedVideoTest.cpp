// The time trials' video offers through the real "TimeTrial" scene and the
// rewarded-video controller on a stand-in network (the tiny committed clip,
// 1 s, skip after 0.3 s): the respawn panel's and the time-up panel's video
// buttons play a real video, a video watched to its end revives the bicycle
// at the checkpoint / adds 120 s exactly once, a skip pays nothing, and the
// respawn ring waits under the video.
#include <string>

#include <gtest/gtest.h>

#include "ads/RewardedVideoButton.h"
#include "ads/RewardedVideoController.h"
#include "common/PrefKeys.h"
#include "common/RemoteSwitches.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ride/GameController.h"
#include "ride/Respawn.h"
#include "ride/Timer1.h"
#include "sdk/mobileads/RewardedAd.h"
#include "tests/ads/AdsFixture.h"

namespace fw::test {
namespace {

const std::string kClip = std::string(FW_SOURCE_DIR) + "/tests/engine/video/data/tiny.ogv";

bool remoteOn() { return true; }
bool remoteOff() { return false; }

class TrialRewardedVideoTest : public AdsFixture {
 protected:
  void TearDown() override {
    RemoteSwitches::connectRespawnOnRewarded(nullptr);
    AdsFixture::TearDown();
  }

  // The ad services with a rewarded unit that fills, then trial 4 (a
  // checkpoint) counted down, with the remote respawn switch as given.
  void start(bool respawnOnRewarded = true) {
    RemoteSwitches::connectRespawnOnRewarded(respawnOnRewarded ? &remoteOn : &remoteOff);
    AdUnitSpec spec;
    spec.creatives = {"card"};
    spec.fillRate = 1.0;
    spec.latencySeconds = 0.0;
    spec.closeAfterSeconds = 0.3;
    spec.video = kClip;
    AdInventory::instance().setUnit("rw-unit", spec);
    ASSERT_TRUE(loadServices(R"("RewardedAdsOnOff":true,"RewardedAds":"AU","AdmobRewardedID":"rw-unit")",
                             R"(,{"name":"Rewarded","components":[{"type":"RewardedVideoController"}]})"));
    w().frame(3);
    Prefs::setInt(PrefKeys::kMode, 3);
    Prefs::setInt(PrefKeys::kCurrentLevel, 3);
    Prefs::setInt(PrefKeys::kSelectedCar, 0);
    ASSERT_TRUE(w().loadScene("TimeTrial")) << w().world().scenes().lastError();
    w().frame();
    gc = GameController::find(w().world());
    ASSERT_NE(gc, nullptr);
    w().runSeconds(6.2);  // the count-down
    ASSERT_TRUE(RewardedVideoController::Instance() && RewardedVideoController::Instance()->whichAd &&
                RewardedVideoController::Instance()->whichAd->isLoaded());
  }
  bool shown(const char* path) {
    GameObject* o = w().find(path);
    return o != nullptr && o->activeInHierarchy();
  }
  void press(const char* path) {
    GameObject* o = w().find(path);
    ASSERT_NE(o, nullptr) << path;
    o->getComponent<Button>()->press();
  }
  Respawn* respawn() { return gc->RespawnPanel->getComponent<Respawn>(); }
  Timer1* timer() { return gc->gamePlayUI->transform()->find("Clock")->gameObject()->getComponent<Timer1>(); }
  bool videoUp() { return stage() != nullptr && stage()->videoShowing(); }
  void watchToTheEnd() {
    for (int i = 0; i < 200 && videoUp(); ++i) w().frame();
    ASSERT_FALSE(videoUp());
    w().frame(3);
  }
  void skip() {
    for (int i = 0; i < 100 && videoUp() && !stage()->closeButtonShowing(); ++i) w().frame();
    ASSERT_TRUE(stage()->closeInterstitial());
    w().frame(3);
  }
  // Through the level's first checkpoint, then into a fail zone: the respawn panel.
  void fallAfterTheCheckpoint() {
    GameObject* level = nullptr;
    for (const Ref<GameObject>& l : gc->Levels) {
      if (l && l->activeSelf()) level = l.get();
    }
    ASSERT_NE(level, nullptr);
    Transform* gate = level->transform()->find("Trial/Checkpoints/CheckPoint1");
    ASSERT_NE(gate, nullptr);
    checkpoint = gate->position();
    GameObject* bike = gc->currentBicycle();
    bike->transform()->setPosition(checkpoint);
    if (auto* body = bike->getComponent<Rigidbody>()) body->setVelocity(glm::vec3(0.0f));
    w().frame(3);
    GameObject* zone = w().world().createObject("TestFall");
    zone->setTag("LevelFail");
    zone->transform()->setPosition(bike->transform()->position());
    auto* box = zone->addComponent<BoxCollider>();
    box->size = glm::vec3(6.0f, 6.0f, 6.0f);
    box->isTrigger = true;
    w().world().destroy(zone, 0.03f);
    w().frame(3);
    ASSERT_TRUE(shown("Canvas/Respawn"));
  }

  GameController* gc = nullptr;
  glm::vec3 checkpoint{0.0f};
};

TEST_F(TrialRewardedVideoTest, AWatchedVideoRespawnsAtTheCheckpointOnceAndTheRingWaitsUnderIt) {
  start();
  fallAfterTheCheckpoint();
  GameObject* fallen = gc->currentBicycle();
  ASSERT_TRUE(shown("Canvas/Respawn/Card/Video"));
  // Most of the ring gone; the video (1 s) runs past the ring's end.
  w().runSeconds(Respawn::kRingSeconds - 0.5);
  ASSERT_TRUE(shown("Canvas/Respawn"));
  press("Canvas/Respawn/Card/Video");
  ASSERT_TRUE(videoUp());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Image* ring = w().find("Canvas/Respawn/Card/Ring/Fill")->getComponent<Image>();
  const float fill = ring->fillAmount();
  w().frame(20);  // 0.33 s of the video
  ASSERT_TRUE(videoUp());
  EXPECT_EQ(ring->fillAmount(), fill) << "the ring holds under the video";
  for (int i = 0; i < 200 && videoUp(); ++i) {
    w().frame();
    ASSERT_FALSE(shown("Canvas/Fail")) << "the ring ran out behind the video";
  }
  watchToTheEnd();
  GameObject* fresh = gc->currentBicycle();
  ASSERT_NE(fresh, fallen);
  EXPECT_LT(glm::distance(fresh->transform()->position(), checkpoint), 1.0f);
  EXPECT_FALSE(shown("Canvas/Respawn"));
  EXPECT_FALSE(shown("Canvas/Fail"));
  EXPECT_TRUE(shown("Canvas/Play"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kRespawn), 0) << "the marker is consumed";
  // The same video's grant again (a stray second answer) revives nothing.
  RewardedVideoController::Instance()->OnRewardGranted.invoke(nullptr, Arg(std::string("levelrespawn")));
  w().frame(2);
  EXPECT_EQ(gc->currentBicycle(), fresh);
}

TEST_F(TrialRewardedVideoTest, ASkippedRespawnVideoPaysNothingAndTheRingRunsOutIntoTheFailPanel) {
  start();
  fallAfterTheCheckpoint();
  GameObject* fallen = gc->currentBicycle();
  auto* offer = w().find("Canvas/Respawn/Card/Video")->getComponent<RewardedVideoButton>();
  press("Canvas/Respawn/Card/Video");
  ASSERT_TRUE(videoUp());
  skip();
  EXPECT_EQ(gc->currentBicycle(), fallen);
  EXPECT_TRUE(shown("Canvas/Respawn"));
  EXPECT_FALSE(offer->waiting());
  w().runSeconds(Respawn::kRingSeconds + 0.5);
  EXPECT_TRUE(shown("Canvas/Fail"));
  // A video asked for now, over the fail panel, revives nothing.
  w().runSeconds(0.5);  // the next ad loads
  offer->Show();
  ASSERT_TRUE(videoUp());
  watchToTheEnd();
  EXPECT_EQ(gc->currentBicycle(), fallen);
  EXPECT_TRUE(shown("Canvas/Fail"));
}

TEST_F(TrialRewardedVideoTest, TheRespawnVideoOfferFollowsTheRemoteSwitch) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "isRespawnOnRewarded true" : "isRespawnOnRewarded false");
    SetUp();
    start(on);
    fallAfterTheCheckpoint();
    EXPECT_EQ(shown("Canvas/Respawn/Card/Video"), on);
    EXPECT_TRUE(shown("Canvas/Respawn/Card/Coins"));
  }
}

TEST_F(TrialRewardedVideoTest, TheTimeUpVideoAdds120SecondsOnceAndASkipLeavesThePanel) {
  start();
  Timer1& clock = *timer();
  clock.time = 0.5f;
  w().frame(60);
  ASSERT_TRUE(shown("Canvas/TimeUp"));
  // Skipped: nothing added, the panel and the stopped game stay.
  press("Canvas/TimeUp/Card/Video");
  ASSERT_TRUE(videoUp());
  skip();
  EXPECT_LE(clock.time, 0.0f);
  EXPECT_TRUE(shown("Canvas/TimeUp"));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The next ad loads (frames: game time stands still); watched to its end: 120 s, the
  // panel closes and the ride goes on.
  w().frame(30);
  press("Canvas/TimeUp/Card/Video");
  ASSERT_TRUE(videoUp());
  watchToTheEnd();
  EXPECT_FALSE(shown("Canvas/TimeUp"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_NEAR(clock.time, Timer1::kExtraSeconds, 0.5f);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTime), 0) << "the marker is consumed";
  const float after = clock.time;
  RewardedVideoController::Instance()->OnRewardGranted.invoke(nullptr, Arg(std::string("timer")));
  EXPECT_EQ(clock.time, after);
}

}  // namespace
}  // namespace fw::test
