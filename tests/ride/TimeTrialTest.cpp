// The time trials through the real "TimeTrial" scene: the count-down, the
// checkpoints, fail zones and respawns, the clock and its extra time, the
// next trial, the snow courses, the playlist and the one ride-wide ending.
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "bike/camSwitcher.h"
#include "common/PrefKeys.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ride/GameController.h"
#include "ride/LevelFail.h"
#include "ride/PlayerController.h"
#include "ride/Respawn.h"
#include "ride/Timer1.h"
#include "tests/ride/RideTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// The lead and the four steps add up to 6.0 s; the other 0.2 s is twelve frames at 1/60 s, so a
// test that calls countDown() stands clearly past the switch to the play panel and not on its
// edge.
constexpr double kCountdownSeconds = 6.2;  // 2 s lead and four 1 s steps

// One trial in the real scene, driven frame by frame. The helpers look up the bicycle, level and
// clock at each call, because a respawn replaces the bicycle during a test. The gc pointer is raw
// and belongs to the scene loaded by the constructor, so it must not be used after that scene has
// been reloaded.
class TrialWorld : public TestWorld {
 public:
  // The order matters: the defaults are stored first, beforeStart may then overwrite them (a test
  // stores car 9 this way), and only then does the scene load and read them. The controller is
  // looked up after the first frame.
  explicit TrialWorld(int currentLevel = 0, const std::function<void()>& beforeStart = {}) {
    Prefs::setInt(PrefKeys::kMode, 3);
    Prefs::setInt(PrefKeys::kCurrentLevel, currentLevel);
    Prefs::setInt(PrefKeys::kSelectedCar, 0);
    if (beforeStart) beforeStart();
    EXPECT_TRUE(loadScene("TimeTrial")) << world().scenes().lastError();
    frame();
    gc = GameController::find(world());
  }

  // Asks for the whole chain of parents, so an object that is itself on counts as hidden under a
  // closed panel. A path that finds nothing answers false too.
  bool shown(const char* path) {
    GameObject* o = find(path);
    return o != nullptr && o->activeInHierarchy();
  }
  GameObject* bike() { return gc->currentBicycle(); }
  Respawn* respawn() { return gc->RespawnPanel->getComponent<Respawn>(); }
  Timer1* timer() { return gc->gamePlayUI->transform()->find("Clock")->gameObject()->getComponent<Timer1>(); }
  // Answers the first level object that is switched on, or null when none is.
  GameObject* level() {
    for (const Ref<GameObject>& l : gc->Levels) {
      if (l && l->activeSelf()) return l.get();
    }
    return nullptr;
  }
  void countDown() { runSeconds(kCountdownSeconds); }

  // A trigger with `tag` around the riding bicycle: the bicycle is inside it
  // from the next physics step.
  GameObject* zoneAtBike(const char* tag) {
    // The box is 6 units wide, so it reaches 3 units from the bicycle on each side. It stays where
    // the bicycle was at the call and does not follow it. Unless the test destroys it or its
    // pick-up switches it off, it goes on triggering for whatever enters.
    GameObject* zone = world().createObject(str("Test", tag));
    zone->setTag(tag);
    zone->transform()->setPosition(bike()->transform()->position());
    auto* box = zone->addComponent<BoxCollider>();
    box->size = glm::vec3(6.0f, 6.0f, 6.0f);
    box->isTrigger = true;
    return zone;
  }
  // The bicycle put (at rest) into the level's checkpoint N.
  void throughCheckpoint(int n) {
    Transform* gate = level()->transform()->find(str("Trial/Checkpoints/CheckPoint", n));
    // An ASSERT in a helper returns from the helper only; the calling test goes on with the
    // bicycle unmoved.
    ASSERT_NE(gate, nullptr);
    // Kept so that the tests can compare the respawn point and the new bicycle with the gate.
    checkpointPose = gate->position();
    bike()->transform()->setPosition(gate->position());
    // Without this the bicycle would keep its old speed and could roll away from the gate during
    // the three frames that let physics report the contact.
    if (auto* body = bike()->getComponent<Rigidbody>()) body->setVelocity(glm::vec3(0.0f));
    frame(3);
  }

  GameController* gc = nullptr;
  glm::vec3 checkpointPose{0.0f};
};

// Calls the button directly, with no pointer sent through the canvas, so what the button does has
// begun when this returns.
void pressButton(TrialWorld& t, const std::string& path) {
  GameObject* o = t.find(path);
  ASSERT_NE(o, nullptr) << path;
  o->getComponent<Button>()->press();
}

TEST(TimeTrialTest, TheCountDownRunsThenTheControlsShow) {
  TrialWorld t(0);
  ASSERT_NE(t.gc, nullptr);
  EXPECT_EQ(t.find("Canvas/Hud/Level")->getComponent<Text>()->text, "1");
  EXPECT_EQ(t.world().scenes().activeScene().buildIndex, 7);
  // The checks fall in the middle of a step, away from the changes: 2.5 s is within Step0 (2 to 3
  // s), 5.5 s within Step3 (5 to 6 s), and 6.5 s is after the last step.
  t.runSeconds(2.5);
  EXPECT_TRUE(t.shown("Canvas/CountDown/Step0"));
  EXPECT_FALSE(t.shown("Canvas/Play"));
  t.runSeconds(3.0);
  EXPECT_TRUE(t.shown("Canvas/CountDown/Step3"));
  EXPECT_FALSE(t.shown("Canvas/CountDown/Step0"));
  t.runSeconds(1.0);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(t.shown(str("Canvas/CountDown/Step", i).c_str()));
  EXPECT_TRUE(t.shown("Canvas/Play"));
  EXPECT_TRUE(t.log.contains("timer start"));
}

TEST(TimeTrialTest, ACheckpointMovesTheRespawnPointAndDisappears) {
  TrialWorld t(3);  // trial 4 has a checkpoint
  t.countDown();
  // 0 means no checkpoint passed yet; it is the state in which a fail zone leads to the fail panel
  // and not to the respawn offer.
  EXPECT_EQ(Prefs::getInt(PrefKeys::kCheckPoint), 0);
  t.throughCheckpoint(1);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kCheckPoint), 1);
  EXPECT_FALSE(t.level()->transform()->find("Trial/Checkpoints/CheckPoint1")->gameObject()->activeSelf());
  const glm::vec3 point = t.find("RespawnPoint")->transform()->position();
  EXPECT_LT(glm::distance(point, t.checkpointPose), 0.01f);
}

TEST(TimeTrialTest, AFailZoneShowsTheFailPanelBeforeACheckpointAndTheRespawnPanelAfterOne) {
  // Each pass builds a new world, so the checkpoint stored by one cannot reach the other.
  for (bool passed : {false, true}) {
    SCOPED_TRACE(passed ? "after a checkpoint" : "before any checkpoint");
    TrialWorld t(3);
    t.countDown();
    if (passed) t.throughCheckpoint(1);
    t.zoneAtBike("LevelFail");
    t.frame(3);
    EXPECT_EQ(t.shown("Canvas/Respawn"), passed);
    EXPECT_EQ(t.shown("Canvas/Fail"), !passed);
    EXPECT_FALSE(t.shown("Canvas/Play"));
    EXPECT_TRUE(t.bike()->getComponent<bicycle_code>()->crashed) << "the fallen bicycle itself is marked";
    // The ride counts as failed even while the respawn offer is open; only an accepted respawn
    // brings it back to Riding.
    EXPECT_EQ(t.gc->rideState(), GameController::RideState::Failed);
  }
}

TEST(TimeTrialTest, ARespawnForExactly5000CoinsGivesANewBicycleAtTheCheckpoint) {
  // Exactly the price, the lowest balance that is accepted; the next test holds 4999, the highest
  // that is refused.
  TrialWorld t(3, [] { Prefs::setInt(PrefKeys::kTotalCash, 5000); });
  t.countDown();
  t.throughCheckpoint(1);
  GameObject* fallen = t.bike();
  const Ref<GameObject> fallenRef(fallen);              // a raw pointer cannot tell that it is gone
  // 0.03 s is about two frames: long enough for one physics step to see the bicycle in the zone,
  // and over before the three frames below (0.05 s) end. A zone left standing would fail the new
  // bicycle at the same checkpoint.
  t.world().destroy(t.zoneAtBike("LevelFail"), 0.03f);  // the new bicycle comes in clear of it
  t.frame(3);
  ASSERT_TRUE(t.shown("Canvas/Respawn"));
  EXPECT_EQ(AudioListener::volume(), 0.0f) << "the offer silences the ride";
  pressButton(t, "Canvas/Respawn/Card/Coins");
  t.frame(2);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 0);
  GameObject* fresh = t.bike();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, fallen);
  EXPECT_FALSE(fallenRef) << "the crashed bicycle is gone";
  EXPECT_LT(glm::distance(fresh->transform()->position(), t.checkpointPose), 0.6f);
  // The camera has to be handed the new bicycle, since its former target is destroyed with the old
  // one.
  EXPECT_EQ(t.world().findObjectOfType<camSwitcher>()->cameraTarget.get(), fresh->transform());
  EXPECT_FALSE(t.shown("Canvas/Respawn"));
  EXPECT_TRUE(t.shown("Canvas/Play"));
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_EQ(t.gc->rideState(), GameController::RideState::Riding);
  // The offer is closed: a second press takes nothing more.
  Prefs::setInt(PrefKeys::kTotalCash, 5000);
  // The purse was filled again first, so a lack of coins cannot be the reason for the refusal;
  // only the closed offer can. The method is called directly because the panel with the button is
  // hidden.
  t.respawn()->ResPawnPlayer_OnCoins();
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 5000);
}

TEST(TimeTrialTest, With4999CoinsNothingChangesAndTheRingRunsOutIntoTheFailPanel) {
  TrialWorld t(3, [] { Prefs::setInt(PrefKeys::kTotalCash, 4999); });
  t.countDown();
  t.throughCheckpoint(1);
  GameObject* fallen = t.bike();
  t.zoneAtBike("LevelFail");
  t.frame(3);
  pressButton(t, "Canvas/Respawn/Card/Coins");
  t.frame(2);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 4999);
  EXPECT_EQ(t.bike(), fallen);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  EXPECT_TRUE(t.shown("Canvas/Respawn"));
  // The ring takes Respawn::kRingSeconds of real time, also at a crash's time scale.
  Time::setTimeScale(1e-8f);
  Image* ring = t.find("Canvas/Respawn/Card/Ring/Fill")->getComponent<Image>();
  t.frame(300);  // 5 s
  // 300 frames are 5 s, half of a 10 s ring. The tolerance of 0.02 equals 0.2 s and covers the few
  // frames run since the panel opened.
  EXPECT_NEAR(ring->fillAmount(), 0.5f, 0.02f);
  EXPECT_TRUE(t.shown("Canvas/Respawn"));
  // With the 300 before, this makes 610 frames, or about 10.17 s, just past the end of the ring.
  t.frame(310);
  EXPECT_FALSE(t.shown("Canvas/Respawn"));
  EXPECT_TRUE(t.shown("Canvas/Fail"));
  EXPECT_EQ(AudioListener::volume(), 1.0f) << "the listener comes back with the fail panel";
  EXPECT_EQ(t.find("Audio")->getComponent<AudioSource>()->volume, 0.0f) << "the ride music is silenced";
  // A video finishing late revives nothing over the fail panel.
  t.respawn()->ReSpwanOnVideo();
  // The request is made first on purpose: without it the grant would be refused for want of a
  // request, and the closed offer would not be tested.
  t.respawn()->ResPawnPlayer_OnVideo();
  EXPECT_EQ(t.bike(), fallen);
}

TEST(TimeTrialTest, AVideoRespawnNeedsARequestAndGrantsOncePerVideo) {
  TrialWorld t(3);
  t.countDown();
  t.throughCheckpoint(1);
  GameObject* fallen = t.bike();
  t.world().destroy(t.zoneAtBike("LevelFail"), 0.03f);
  t.frame(3);
  t.respawn()->ResPawnPlayer_OnVideo();  // no video was asked for
  EXPECT_EQ(t.bike(), fallen);
  t.respawn()->ReSpwanOnVideo();  // the offer's request (its button also shows the video)
  EXPECT_EQ(Prefs::getInt(PrefKeys::kRespawn), 1);
  // Read before the respawn, to show that the new bicycle goes on with the time that was left. The
  // tolerance below allows for the frame in between.
  const float left = t.timer()->time;
  ASSERT_NE(t.world().findWithTag("Ragdoll"), nullptr) << "the fallen rider's ragdoll";
  t.respawn()->ResPawnPlayer_OnVideo();
  GameObject* fresh = t.bike();
  EXPECT_NE(fresh, fallen);
  t.frame();
  EXPECT_NEAR(t.timer()->time, left, 0.1f) << "a respawn does not give the full time back";
  EXPECT_EQ(Prefs::getInt(PrefKeys::kRespawn), 0) << "the marker is consumed";
  // The first grant used up the request, so this one must leave the new bicycle in place.
  t.respawn()->ResPawnPlayer_OnVideo();
  EXPECT_EQ(t.bike(), fresh);
  // The ragdoll goes 0.1 s of real time later, also at a crash's time scale.
  Time::setTimeScale(1e-8f);
  // One frame has run since the respawn, so this makes four, about 0.07 s, and the ragdoll is
  // still there. Ten more make about 0.23 s, past the 0.1 s delay.
  t.frame(3);
  EXPECT_NE(t.world().findWithTag("Ragdoll"), nullptr);
  t.frame(10);
  EXPECT_EQ(t.world().findWithTag("Ragdoll"), nullptr);
  Time::setTimeScale(1.0f);
  // The clock finds the new bicycle's state.
  t.frame(2);
  // The clock refers to a component of the bicycle it watches, so it must be bound again after
  // each respawn; the old component went with the old bicycle.
  EXPECT_EQ(t.timer()->playerController.get(), fresh->getComponent<LevelFail>());
}

TEST(TimeTrialTest, TheClockCountsDownWarnsAndStopsAtTimeUp) {
  TrialWorld t(0);
  t.timer()->trainigMode_Time[0] = 75.0f;
  t.countDown();
  Timer1& clock = *t.timer();
  clock.time = 75.0f;  // from now
  // 45 frames are 0.75 s, which leaves 74.25 s: one minute and 14.25 s, shown rounded down as 01
  // and 14.
  t.frame(45);
  EXPECT_EQ(t.find("Canvas/Play/Clock/Minutes")->getComponent<Text>()->text, "01");
  EXPECT_EQ(t.find("Canvas/Play/Clock/Seconds")->getComponent<Text>()->text, "14");
  EXPECT_EQ(Timer1::mint, 1.0f);
  EXPECT_EQ(Timer1::sec, 14.0f);
  clock.time = 10.5f;
  // 10.5 s less 0.3 s is 10.2 s, still without the warning; a further 0.5 s leaves 9.7 s, and the
  // warning shows.
  t.runSeconds(0.3);
  EXPECT_FALSE(t.shown("Canvas/Play/Hurry"));
  t.runSeconds(0.5);
  EXPECT_TRUE(t.shown("Canvas/Play/Hurry"));
  // Still while slow, paused or stopped.
  for (float scale : {0.25f, 1e-7f, 0.0f}) {
    Time::setTimeScale(scale);
    const float before = clock.time;
    t.frame(120);
    // Compared exactly, because the clock must stand still and not just run slower: at scale 0.25,
    // two seconds of frames would otherwise take off 0.5 s.
    EXPECT_EQ(clock.time, before) << "time scale " << scale;
  }
  Time::setTimeScale(1.0f);
  t.frame(660);  // 11 s of 1/60 s frames; the time-up holds game time still after it
  EXPECT_TRUE(t.shown("Canvas/TimeUp"));
  EXPECT_FALSE(t.shown("Canvas/Play/Hurry"));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(clock.isOutOftime);
}

TEST(TimeTrialTest, ExtraTimeAdds120SecondsAndASecondTimeUpShowsThePanelAgain) {
  TrialWorld t(0, [] { Prefs::setInt(PrefKeys::kTotalCash, 5000); });
  t.countDown();
  Timer1& clock = *t.timer();
  // A video before time-up: 120 s more, once per requested video.
  clock.time = 50.0f;
  clock.GetExtraTime_OnVideo();
  EXPECT_EQ(clock.time, 50.0f) << "no video was asked for";
  clock.GetExtraTime_OnVideo_Call();  // the player asks for the video
  // The request pays for one grant: 50 + 120 = 170, and the second call adds nothing. No frame
  // runs in between, so the sum can be compared exactly.
  clock.GetExtraTime_OnVideo();
  clock.GetExtraTime_OnVideo();
  EXPECT_EQ(clock.time, 170.0f);
  // Time-up, then 120 s for 5000 coins: the panel closes and the ride goes on.
  // Frames, not game seconds: the time-up holds the game still (time scale 0).
  clock.time = 0.5f;
  // The half second runs out after about 30 of these 60 frames; the rest pass with the panel open.
  t.frame(60);
  ASSERT_TRUE(t.shown("Canvas/TimeUp"));
  pressButton(t, "Canvas/TimeUp/Card/Coins");
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 0);
  EXPECT_FALSE(t.shown("Canvas/TimeUp"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_NEAR(clock.time, 120.0f, 0.1f);
  const float bought = clock.time;
  clock.GetExtraTime_OnCoins();  // 0 coins: nothing
  EXPECT_EQ(clock.time, bought);
  // Run down once more to show that the bought time has rearmed the time-up, panel included.
  clock.time = 0.5f;
  t.frame(60);
  EXPECT_TRUE(t.shown("Canvas/TimeUp")) << "the second time-up";
}

// Frames until `done`, for at most `seconds` of real time (a scene load runs on a worker).
template <typename F>
bool framesUntilReal(TrialWorld& t, F done, double seconds) {
  // Measured on the steady clock, which changes to the system time do not move. The frames keep
  // running so that the scene change can complete, and the short sleep leaves processor time to
  // the loading thread.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    t.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(TimeTrialTest, NextGoesFrom38To39ThenToTheMenuAndASecondPressIsIgnored) {
  {
    TrialWorld t(38);
    // A Ref turns empty when its object is destroyed, whereas t.gc would be left dangling by the
    // reload. The scene name cannot show the reload either, as it is "TimeTrial" before and after.
    Ref<GameController> first(t.gc);
    t.gc->NextBUtton();
    // The first press has already begun a scene change, so this one must not step on to 40, nor
    // may Home send the player to the menu.
    t.gc->NextBUtton();
    t.gc->HomeButton();
    EXPECT_EQ(Prefs::getInt(PrefKeys::kCurrentLevel), 39);
    ASSERT_TRUE(framesUntilReal(
        t, [&] { return !first; }, 20.0))
        << "the trial never reloaded";
    EXPECT_EQ(t.world().scenes().activeScene().name, "TimeTrial");
    EXPECT_EQ(Prefs::getInt(PrefKeys::kCurrentLevel), 39) << "one Next, one step";
  }
  // 39 is the last trial: Next leaves for the menu and the stored index stays, so it never points
  // past the end.
  TrialWorld t(39);
  t.gc->NextBUtton();
  ASSERT_TRUE(framesUntilReal(
      t, [&] { return t.world().scenes().activeScene().name == "MainMenu"; }, 20.0));
  EXPECT_EQ(Prefs::getInt(PrefKeys::kCurrentLevel), 39);
}

TEST(TimeTrialTest, SnowOn10To19And30OnNotOn9Or20) {
  struct Case {
    int level;
    bool snow;
  };
  // Both sides of each change from 9 to 20 are tried, and 30 as the start of the second snow
  // range.
  for (Case c : {Case{9, false}, Case{10, true}, Case{19, true}, Case{20, false}, Case{30, true}}) {
    SCOPED_TRACE(str("CurrentLevel ", c.level));
    TrialWorld t(c.level);
    EXPECT_EQ(t.shown("Scenery/Snow"), c.snow);
    EXPECT_EQ(t.shown("Scenery/Normal"), !c.snow);
    EXPECT_EQ(t.shown("CamSwitch/BackCam/Snowfall"), c.snow);
    EXPECT_EQ(t.level()->transform()->find("Trial/Snow") != nullptr, c.snow) << "the course's own snow";
    EXPECT_EQ(t.find("Canvas/Hud/Level")->getComponent<Text>()->text, str(c.level + 1));
  }
}

TEST(TimeTrialTest, ThePlaylistWrapsAndABadTrackNumberStartsAgainAt0) {
  TrialWorld t(0);
  GameController& gc = *t.gc;
  ASSERT_EQ(gc.audioSources.size(), 2u);
  gc.PlaySongs();
  // With two tracks the number goes 0, 1 and back to 0, and only the source of the current track
  // stays enabled.
  EXPECT_EQ(gc.musicNo, 1);
  EXPECT_FALSE(gc.audioSources[0]->enabled());
  EXPECT_TRUE(gc.audioSources[1]->enabled());
  gc.PlaySongs();
  EXPECT_EQ(gc.musicNo, 0);
  EXPECT_TRUE(gc.audioSources[0]->enabled());
  gc.musicNo = 7;
  gc.PlaySongs();
  EXPECT_EQ(gc.musicNo, 0);
  // The log line is the proof that the bad number was noticed, since a plain wrap of 7 + 1 over
  // two tracks would also give 0.
  EXPECT_TRUE(t.log.contains("musicNo 7", "CONFIG"));
}

TEST(TimeTrialTest, StoredIndicesOutsideTheirArraysRideEntry0) {
  TrialWorld t(57, [] { Prefs::setInt(PrefKeys::kSelectedCar, 9); });
  EXPECT_TRUE(t.log.contains("\"CurrentLevel\" is 57", "CONFIG"));
  EXPECT_TRUE(t.log.contains("player has no entry 9", "CONFIG"));
  EXPECT_EQ(t.level(), t.gc->Levels[0].get());
  EXPECT_EQ(t.bike(), t.gc->player[0].get());
  EXPECT_EQ(t.world().faultCount(), 0u);
}

TEST(TimeTrialTest, TheFinishAndAFailAreOneEnding) {
  {
    SCOPED_TRACE("a fail zone after the finish");
    TrialWorld t(3);
    t.countDown();
    // With a checkpoint passed, a fail would open the respawn offer, so both panels have to stay
    // closed below.
    t.throughCheckpoint(1);
    t.zoneAtBike("LevelComplete");
    t.frame(3);
    t.zoneAtBike("LevelFail");
    t.frame(3);
    EXPECT_FALSE(t.shown("Canvas/Respawn"));
    EXPECT_FALSE(t.shown("Canvas/Fail"));
    t.runSeconds(3.5);
    EXPECT_TRUE(t.shown("Canvas/Complete"));
    // The unlock rises by one step, from 0 to 1; it is not set from the trial that was ridden,
    // which has index 3.
    EXPECT_EQ(Prefs::getInt(PrefKeys::kUnlockLevel), 1);
  }
  {
    SCOPED_TRACE("the finish after a fail");
    TrialWorld t(3);
    t.countDown();
    t.zoneAtBike("LevelFail");
    t.frame(3);
    t.zoneAtBike("LevelComplete");
    // Both finish tags are tried, as either could otherwise turn the fail into a win.
    t.zoneAtBike("LevelCompleted");
    t.runSeconds(4.0);
    EXPECT_FALSE(t.shown("Canvas/Complete"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::kUnlockLevel), 0);
    EXPECT_TRUE(t.shown("Canvas/Fail"));
  }
}

TEST(TimeTrialTest, CompletingRaisesTheUnlockOnlyFromTheUnlockedEdge) {
  struct Case {
    int level;
    int unlocked;
    int after;
  };
  // Trial 4 with 4 unlocked is at the edge and raises the value to 5; trial 2 lies behind it and
  // leaves 5 alone.
  for (Case c : {Case{4, 4, 5}, Case{2, 5, 5}}) {
    TrialWorld t(c.level, [&] { Prefs::setInt(PrefKeys::kUnlockLevel, c.unlocked); });
    t.gc->LevelCompleteMethod();
    // A repeated completion must not count again, or the first case would end at 6.
    t.gc->LevelCompleteMethod();
    EXPECT_EQ(Prefs::getInt(PrefKeys::kUnlockLevel), c.after) << "level " << c.level;
  }
}

TEST(TimeTrialTest, PauseGivesEachSourceItsOwnVolumeBackAndSettingsKeepThePause) {
  TrialWorld t(0);
  t.countDown();
  GameController& gc = *t.gc;
  // Two different volumes, so that a resume giving all sources one common value would be caught.
  gc.audioSources[0]->volume = 0.8f;
  gc.audioSources[1]->volume = 0.3f;
  pressButton(t, "Canvas/Play/PauseButton");
  EXPECT_EQ(gc.audioSources[0]->volume, 0.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // Settings opened during the pause find time scale 0 and hand back 0 when closed; setting it to
  // 1 there would let the ride run behind the pause panel.
  pressButton(t, "Canvas/Pause/Card/Settings");
  pressButton(t, "Canvas/Settings/Card/Close");
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the pause panel is still open";
  pressButton(t, "Canvas/Pause/Card/Resume");
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(gc.audioSources[0]->volume, 0.8f);
  EXPECT_EQ(gc.audioSources[1]->volume, 0.3f);
  // Settings alone hand back the time scale they found.
  Time::setTimeScale(0.25f);
  gc.SettingMethod();
  gc.CloseSettingMethod();
  EXPECT_EQ(Time::timeScale(), 0.25f);
}

TEST(TimeTrialTest, TheBrakeDragHoldsOverTheBicyclesOwnSteps) {
  TrialWorld t(0);
  t.countDown();
  LevelFail& rider = *t.bike()->getComponent<LevelFail>();
  Rigidbody& body = *t.bike()->getComponent<Rigidbody>();
  rider.BrakeDown();
  // Ten frames give the bicycle's own code the chance to write its drag; the brake value must
  // still stand afterwards.
  t.frame(10);
  EXPECT_EQ(body.drag, LevelFail::kBrakeDrag);
  rider.BrakeUp();
  t.frame(10);
  EXPECT_LT(body.drag, LevelFail::kBrakeDrag);
}

TEST(TimeTrialTest, PickUpsAndTheEndZoneActOnTheRidingBicycle) {
  TrialWorld t(3);  // trial 4 has a drink bottle: the warning shows
  t.countDown();
  ASSERT_TRUE(t.shown("Canvas/Play/EnergyLow"));
  GameObject* bottle = t.zoneAtBike("oil");
  t.frame(3);
  EXPECT_FALSE(bottle->activeSelf());
  EXPECT_FALSE(t.shown("Canvas/Play/EnergyLow"));
  EXPECT_TRUE(t.shown("Canvas/Play/EnergyUp"));
  t.zoneAtBike("bullets");
  t.frame(3);
  // The stored value is 0 after "bullets" and 1 after "HideGun", which is easily read the wrong
  // way round.
  EXPECT_EQ(Prefs::getInt(PrefKeys::kGun), 0);
  t.zoneAtBike("HideGun");
  t.frame(3);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kGun), 1);
  t.zoneAtBike("end");
  t.frame(3);
  EXPECT_EQ(t.bike()->getComponent<Rigidbody>()->constraints, RigidbodyConstraints::kFreezeAll);
  EXPECT_EQ(t.gc->rideState(), GameController::RideState::Riding) << "none of these ends the ride";
}

TEST(TimeTrialTest, WinningLevel5OfEitherSetOpensTheTrials) {
  struct Case {
    int mode, level;
    bool opens;
  };
  for (Case c : {Case{1, 5, true}, Case{2, 5, true}, Case{2, 4, false}}) {
    SCOPED_TRACE(str("mode ", c.mode, " level ", c.level));
    RideWorld t({c.mode, c.level, 0});
    t.frame(60);
    // Sets the win signal directly instead of riding into the finish; the manager picks it up
    // within the next frames and the ending becomes Won.
    t.gm->isWin = true;
    t.frame(3);
    ASSERT_EQ(t.gm->ending(), GameManager::Ending::Won);
    EXPECT_EQ(Prefs::getInt(PrefKeys::kTimeTraimMode), c.opens ? 1 : 0);
  }
}

}  // namespace
}  // namespace fw::test
