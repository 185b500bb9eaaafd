// Sources, the listener and the null device in a headless world: play state
// follows the clock the way a sound card would.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Runs audio sources and listeners in a headless world on the null device, where playback moves on
// as frames are stepped, so positions and endings can be checked against plain arithmetic. Tests
// make sources through the fixture, step the world with frame() or runSeconds(), and then read
// either the source's own state or the voices that the audio system gave the device. Field changes
// such as volume, pitch or position are read from the device only after a frame has carried them
// over.
constexpr int kRate = 1000;  // Hz: clip lengths in ms are whole frames

// The clip is a constant value rather than a wave, since the tests look at timing and voice
// parameters and not at the sound. tone(0.5) holds 500 frames.
std::shared_ptr<AudioClip> tone(double seconds) {
  return std::make_shared<AudioClip>("tone", 1, kRate,
                                     std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate), 1000));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  // playOnAwake is switched off so that a test decides when playback starts. The returned pointer
  // is borrowed: the object lives in the world and goes away with it or through destroy().
  AudioSource* makeSource(std::shared_ptr<AudioClip> clip, const char* name = "Speaker") {
    GameObject* o = t.world().createObject(name);
    auto* s = o->addComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    return s;
  }
  AudioSystem& system() { return *t.world().system<AudioSystem>(); }
  // The cast is valid only for the null device. SetUp asserts that first, and a fatal failure
  // there keeps the test body from running.
  NullAudioDevice& device() { return static_cast<NullAudioDevice&>(system().device()); }

  void SetUp() override { ASSERT_TRUE(system().isNullDevice()); }

  // One frame is about 0.017 s, so the tolerance of 0.02 used for most positions allows for a
  // single frame of rounding.
  test::TestWorld t{1.0 / 60.0};
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthOverPitch) {
  const struct {
    float pitch;
    double ends;  // seconds after play
  } cases[] = {{1.0f, 0.5}, {2.0f, 0.25}, {0.5f, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioSource* s = makeSource(tone(0.5));
    s->pitch = c.pitch;
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // Stops 0.05 s before the expected end, and the next step lands 0.05 s after it, so frame
    // rounding cannot cross the end early. time() is the position in the clip: at pitch 2, 0.2 s
    // of running reads as 0.4.
    t.runSeconds(c.ends - 0.05);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), (c.ends - 0.05) * c.pitch, 0.02);
    t.runSeconds(0.1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
  }
}

TEST_F(AudioSourceTest, LoopingClipPlaysOnAndWraps) {
  AudioSource* s = makeSource(tone(0.3));
  s->loop = true;
  s->play();
  t.runSeconds(1.0);
  EXPECT_TRUE(s->isPlaying());
  // Three full passes take 0.9 s, so after 1.0 s the position is 0.1 into the fourth.
  EXPECT_NEAR(s->time(), std::fmod(1.0, 0.3), 0.02);
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  // play() restarts from the beginning.
  s->play();
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
  AudioSource* s = makeSource(tone(0.5));
  s->play();
  t.runSeconds(0.2);
  s->pause();
  EXPECT_FALSE(s->isPlaying()) << "a paused source does not count as playing";
  float held = s->time();
  EXPECT_NEAR(held, 0.2, 0.02);
  t.runSeconds(1.0);
  EXPECT_FLOAT_EQ(s->time(), held);
  s->unPause();
  EXPECT_TRUE(s->isPlaying());
  // The second spent paused does not count: 0.2 + 0.25 = 0.45 s is still inside the 0.5 s clip,
  // and the next 0.1 s takes it past the end.
  t.runSeconds(0.25);
  EXPECT_TRUE(s->isPlaying());
  t.runSeconds(0.1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseFreezesEverySourceWithoutEndingIt) {
  AudioSource* s = makeSource(tone(0.5));
  s->play();
  t.runSeconds(0.2);
  AudioListener::setPause(true);
  // The listener's pause reaches the device on the next frame, so the position is sampled only
  // after this step.
  t.frame();
  EXPECT_TRUE(device().masterPaused());
  float held = s->time();
  t.runSeconds(1.0);
  EXPECT_TRUE(s->isPlaying()) << "held by the listener, not ended";
  EXPECT_FLOAT_EQ(s->time(), held);

  // A source started under the pause waits too.
  AudioSource* late = makeSource(tone(0.1), "Late");
  late->play();
  t.runSeconds(0.5);
  EXPECT_TRUE(late->isPlaying());
  EXPECT_FLOAT_EQ(late->time(), 0.0f);

  AudioListener::setPause(false);
  // The late clip needs 0.1 s and is over by now, while the first one stands at about 0.4 of its
  // 0.5 s and needs the further step below to finish.
  t.runSeconds(0.2);
  EXPECT_FALSE(late->isPlaying());
  EXPECT_TRUE(s->isPlaying());
  t.runSeconds(0.2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, TimeScaleZeroDoesNotHoldSounds) {
  AudioSource* s = makeSource(tone(0.5));
  s->play();
  Time::setTimeScale(0.0f);
  t.frame(20);  // a third of a second of real time, no game time
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 20.0 / 60.0, 0.02);
  // Forty frames make 0.67 s of real time, more than the clip's 0.5 s, so it ends although no game
  // time has passed.
  t.frame(20);
  EXPECT_FALSE(s->isPlaying());
  // The time scale is global, so it has to be put back for the tests that follow.
  Time::setTimeScale(1.0f);
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClip) {
  AudioSource* s = makeSource(tone(1.0));
  // Looping keeps the main clip alive throughout, so a drop in the voice count can only come from
  // the one-shot.
  s->loop = true;
  s->volume = 0.8f;
  s->play();
  t.runSeconds(0.1);
  s->playOneShot(tone(0.1), 0.5f);
  EXPECT_EQ(s->oneShotCount(), 1u);
  t.frame();
  EXPECT_EQ(device().voiceCount(), 2u);
  t.runSeconds(0.2);
  EXPECT_EQ(s->oneShotCount(), 0u) << "a finished one-shot frees its voice";
  EXPECT_EQ(device().voiceCount(), 1u);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.1 + 1.0 / 60.0 + 0.2, 0.03) << "the clip went on under the one-shot";

  // stop() silences the one-shots as well.
  s->playOneShot(tone(1.0));
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->oneShotCount(), 0u);

  // A one-shot alone makes the source count as playing.
  s->playOneShot(tone(0.1));
  EXPECT_TRUE(s->isPlaying());
  t.runSeconds(0.15);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, VolumePitchAndListenerVolumeAreClampedWhenApplied) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Gain is held to 0..1 and pitch to 0..3, and mute forces the gain to 0. A NaN volume is applied
  // as silence and a NaN pitch as 1.
  const struct {
    float volume;
    bool mute;
    float pitch;
    float gain;
    float appliedPitch;
  } cases[] = {
      {0.4f, false, 1.0f, 0.4f, 1.0f}, {1.7f, false, 5.0f, 1.0f, 3.0f}, {-0.5f, false, -1.0f, 0.0f, 0.0f},
      {0.8f, true, 1.0f, 0.0f, 1.0f},  {nan, false, nan, 0.0f, 1.0f},
  };
  // Five seconds outlast the few frames stepped below, so the source still has its voice in each
  // case.
  AudioSource* s = makeSource(tone(5.0));
  s->play();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    s->volume = c.volume;
    s->mute = c.mute;
    s->pitch = c.pitch;
    t.frame();
    const VoiceParams* p = device().voiceParams(s->voiceId());
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->gain, c.gain);
    EXPECT_FLOAT_EQ(p->pitch, c.appliedPitch);
  }
  // Volume and pitch were both NaN in the same frame, yet only one line is expected. The count is
  // taken before the listener rows, which feed in another NaN.
  EXPECT_EQ(t.log.count("is not a number", "AUDIO"), 1);

  // The order of rows matters: NaN leaves the listener volume as it was, so the last row reads the
  // 0.6 set by the row before it.
  const struct {
    float set;
    float reads;
  } listener[] = {{0.3f, 0.3f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {0.6f, 0.6f}, {nan, 0.6f}};
  for (const auto& c : listener) {
    SCOPED_TRACE(c.set);
    AudioListener::setVolume(c.set);
    EXPECT_FLOAT_EQ(AudioListener::volume(), c.reads);
    t.frame();
    EXPECT_FLOAT_EQ(device().masterGain(), c.reads);
  }
}

TEST_F(AudioSourceTest, PlayWithoutClipOrWhileDisabledIsALoggedNoOp) {
  AudioSource* s = makeSource(nullptr);
  s->play();
  // The repeated call must not log again, so a script calling play() each frame would not flood
  // the log.
  s->play();
  s->playOneShot(nullptr);
  t.frame();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(t.log.count("play() with no clip", "AUDIO"), 1) << t.log.joined();
  EXPECT_EQ(t.log.count("playOneShot() with no clip", "AUDIO"), 1) << t.log.joined();
  EXPECT_EQ(t.world().faultCount(), 0u);

  s->clip = tone(1.0);
  // Both calls on the inactive object are refused and share a single "not enabled" line.
  s->gameObject()->setActive(false);
  s->play();
  s->playOneShot(tone(1.0));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(t.log.count("not enabled", "AUDIO"), 1) << t.log.joined();
  s->gameObject()->setActive(true);
  // playOnAwake is off here, so the source is started by hand after its object becomes active
  // again.
  s->play();
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingASourceFreesItsVoices) {
  AudioSource* s = makeSource(tone(2.0));
  // Set after the source was already enabled, so it does not start playback here and only takes
  // effect at the reactivation below.
  s->playOnAwake = true;
  s->play();
  s->playOneShot(tone(2.0));
  t.frame();
  EXPECT_EQ(device().voiceCount(), 2u);
  EXPECT_EQ(system().sourceCount(), 1u);

  s->gameObject()->setActive(false);
  // No frame is stepped in between: deactivation must free the voices and unregister the source at
  // once. Destruction, further down, is checked after a frame.
  EXPECT_EQ(device().voiceCount(), 0u);
  EXPECT_EQ(system().sourceCount(), 0u);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject()->setActive(true);
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake starts again each time it is enabled";

  s->playOneShot(tone(2.0));
  t.world().destroy(s->gameObject());
  t.frame();
  EXPECT_EQ(device().voiceCount(), 0u);
  EXPECT_EQ(system().sourceCount(), 0u);
}

TEST_F(AudioSourceTest, SourcesAndListenerFollowTheirObjects) {
  AudioSource* s = makeSource(tone(2.0));
  s->spatialBlend = 1.0f;
  s->transform()->setPosition({1.0f, 2.0f, 3.0f});
  s->play();
  t.frame();
  EXPECT_TRUE(t.log.contains("no AudioListener is enabled", "AUDIO"));
  const VoiceParams* p = device().voiceParams(s->voiceId());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->spatial);
  EXPECT_EQ(p->position, glm::vec3(1.0f, 2.0f, 3.0f));
  // Moving the object while it plays must update the existing voice on the next frame, without
  // another play().
  s->transform()->setPosition({4.0f, 5.0f, 6.0f});
  t.frame();
  EXPECT_EQ(device().voiceParams(s->voiceId())->position, glm::vec3(4.0f, 5.0f, 6.0f));

  GameObject* camera = t.world().createObject("Camera");
  camera->transform()->setPosition({7.0f, 0.0f, 0.0f});
  auto* ears = camera->addComponent<AudioListener>();
  t.frame();
  EXPECT_EQ(system().activeListener(), ears);
  EXPECT_EQ(device().listenerPosition(), glm::vec3(7.0f, 0.0f, 0.0f));

  GameObject* second = t.world().createObject("Second");
  auto* other = second->addComponent<AudioListener>();
  // The listener enabled last becomes the active one straight away, with a warning. Disabling it
  // hands the role back to the earlier one.
  EXPECT_EQ(system().activeListener(), other);
  EXPECT_TRUE(t.log.contains("two audio listeners", "AUDIO"));
  second->setActive(false);
  EXPECT_EQ(system().activeListener(), ears);
}

TEST_F(AudioSourceTest, BoundOperationsReachTheSource) {
  AudioSource* s = makeSource(tone(1.0));
  // These strings are the names the operations are bound under, apart from the C++ method names.
  // Renaming a binding breaks callers that look it up by text.
  ASSERT_TRUE(TypeRegistry::call(*s, "Play"));
  EXPECT_TRUE(s->isPlaying());
  ASSERT_TRUE(TypeRegistry::call(*s, "Pause"));
  EXPECT_FALSE(s->isPlaying());
  ASSERT_TRUE(TypeRegistry::call(*s, "UnPause"));
  EXPECT_TRUE(s->isPlaying());
  ASSERT_TRUE(TypeRegistry::call(*s, "Stop"));
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, CopiesOfATemplateGetTheirOwnVoices) {
  AudioSource* s = makeSource(tone(1.0));
  s->loop = true;
  s->playOnAwake = true;
  // The original was enabled before playOnAwake was set, so it stays silent, while the copy comes
  // up with the flag already on and starts. Both point to the same clip, but each has its own
  // voice.
  GameObject* copy = t.world().instantiate(s->gameObject());
  auto* c = copy->getComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->clip, s->clip);
  EXPECT_TRUE(c->loop);
  EXPECT_TRUE(c->isPlaying());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_NE(c->voiceId(), s->voiceId());
}

}  // namespace
}  // namespace fw
