// The OpenAL device on OpenAL Soft's silent "null" output (no sound card
// needed), and the fall-back to the null device when there is no output.
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/Log.h"

namespace fw {
namespace {

// The duration is cut down to whole frames, so tone(0.15) has 3307 frames (0.15 × 22050 = 3307.5).
// The sample count is frames × channels, which keeps a stereo clip as long as a mono one. The
// samples hold the constant 800, since the tests look at timing and channels and not at what is
// heard.
std::shared_ptr<const AudioClip> tone(double seconds, int channels = 1) {
  return std::make_shared<AudioClip>(
      "tone", channels, 22050,
      std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 22050) * static_cast<std::size_t>(channels), 800));
}

// Opens a fresh device for every test. A skip in SetUp keeps the test body from running, so the
// bodies use `device` without checking it for null.
class OpenAlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // OpenAL Soft reads its output list once per process, so every test here
    // asks for the same one.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    device = OpenAlDevice::open("", error);
    if (!device) GTEST_SKIP() << "OpenAL has no null output here: " << error;
  }

  // Real time passes for OpenAL; step the frame protocol until `done` or 5 s.
  template <typename F>
  bool waitFor(F done) {
    // The steady clock is immune to changes of the system time. With the limit, a voice that never
    // reaches the awaited state fails the test and does not hang it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      // The condition is tested only after an advance and a flush, so it sees the device as it is
      // after a full frame step. The step of 0.0 leaves the passing of time to OpenAL's own mixer.
      device->advance(0.0);
      device->flush();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::unique_ptr<OpenAlDevice> device;
};

TEST_F(OpenAlDeviceTest, VoicePlaysToItsEndAndGivesBackItsChannel) {
  VoiceId v = device->createVoice();
  ASSERT_TRUE(device->start(v, tone(0.15), VoiceParams{}));
  EXPECT_TRUE(device->isPlaying(v)) << "playing from the call on, before the frame's flush";
  device->flush();
  EXPECT_EQ(device->sourcesInUse(), 1);
  EXPECT_TRUE(waitFor([&] { return device->position(v) > 0.0; })) << "the mixer moves through the clip";
  EXPECT_TRUE(waitFor([&] { return !device->isPlaying(v); }));
  // The sound may end after the last advance inside waitFor but before its check, so one more
  // advance comes before the channels are counted.
  device->advance(0.0);
  EXPECT_EQ(device->sourcesInUse(), 0);
  device->destroyVoice(v);
  EXPECT_EQ(device->voiceCount(), 0u);
}

TEST_F(OpenAlDeviceTest, PausesHoldVoicesAsTheNullDeviceDoes) {
  VoiceParams looping;
  looping.loop = true;
  VoiceId a = device->createVoice();
  VoiceId b = device->createVoice();
  // Both clips last only 0.05 s, so without looping they would end during the waits below and a
  // finished voice would look like a paused one.
  ASSERT_TRUE(device->start(a, tone(0.05), looping));
  ASSERT_TRUE(device->start(b, tone(0.05, 2), looping));
  device->flush();
  ASSERT_TRUE(waitFor([&] { return device->position(a) > 0.0; }));

  device->setPaused(a, true);
  EXPECT_FALSE(device->isPlaying(a));
  EXPECT_TRUE(device->isPlaying(b));

  // The two pauses report differently: a voice's own pause makes isPlaying false, while the master
  // pause leaves it true and only stops the position.
  device->setMasterPaused(true);
  EXPECT_TRUE(device->isPlaying(b)) << "held by the listener, not ended";
  double held = device->position(b);
  // The wait of 80 ms is longer than the 50 ms clip, so a mixer that still ran would have had
  // ample time to move the position.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_DOUBLE_EQ(device->position(b), held);

  device->setMasterPaused(false);
  EXPECT_FALSE(device->isPlaying(a)) << "the source's own pause outlasts the listener's";
  device->setPaused(a, false);
  EXPECT_TRUE(device->isPlaying(a));
  device->stop(a);
  device->stop(b);
  EXPECT_FALSE(device->isPlaying(a));
  // Neither advance nor flush runs between the stops and this count, so stop itself has to give
  // the channels back.
  EXPECT_EQ(device->sourcesInUse(), 0);
}

// A lower priority number means a more important sound. With every channel held at 200, a start at
// 250 is refused, while one at 0 takes a channel from one of the holders.
TEST_F(OpenAlDeviceTest, ImportantSoundsTakeChannelsFromLesserOnes) {
  VoiceParams ambient;
  ambient.loop = true;
  ambient.priority = 200;
  std::vector<VoiceId> voices;
  // The ambient voices loop, so no channel comes free by itself before the later starts compete
  // for one.
  for (int i = 0; i < OpenAlDevice::kMaxSources; ++i) {
    voices.push_back(device->createVoice());
    ASSERT_TRUE(device->start(voices.back(), tone(0.5), ambient)) << i;
  }
  device->flush();
  EXPECT_EQ(device->sourcesInUse(), OpenAlDevice::kMaxSources);

  LogCapture log;
  VoiceParams lesser = ambient;
  lesser.priority = 250;
  VoiceId extra = device->createVoice();
  EXPECT_FALSE(device->start(extra, tone(0.5), lesser));
  // The second refusal checks that the warning is not repeated: two failed starts leave one log
  // line. The voice stays usable after them, as the start at priority 0 shows.
  EXPECT_FALSE(device->start(extra, tone(0.5), lesser));
  EXPECT_EQ(log.count("mixer channels are busy", "AUDIO"), 1);

  VoiceParams important;
  important.priority = 0;
  EXPECT_TRUE(device->start(extra, tone(0.5), important));
  int stillPlaying = 0;
  for (VoiceId v : voices) stillPlaying += device->isPlaying(v) ? 1 : 0;
  // Exactly one ambient voice loses its channel. Which one is left open, so the test counts the
  // voices and does not name one.
  EXPECT_EQ(stillPlaying, OpenAlDevice::kMaxSources - 1);
  EXPECT_TRUE(device->isPlaying(extra));
}

TEST_F(OpenAlDeviceTest, ClipBuffersAreFreedWithTheirClips) {
  // Uploading and dropping many clips must not leak AL buffers or confuse a
  // new clip with a dead one at the same address.
  VoiceId v = device->createVoice();
  // Lengths run from 0.020 to 0.069 s, so a buffer wrongly kept for a reused address would belong
  // to a clip of another length. The test's own reference to the clip ends with each pass.
  for (int i = 0; i < 50; ++i) {
    auto clip = tone(0.02 + 0.001 * i);
    ASSERT_TRUE(device->start(v, clip, VoiceParams{}));
    device->flush();
    device->stop(v);
    device->advance(0.0);
  }
  EXPECT_EQ(device->sourcesInUse(), 0);
}

// This test has no fixture, so it sets the driver itself. The null output exists, but no output
// has the requested name, and that makes the open fail.
TEST(AudioSystemDeviceTest, MissingSoundOutputFallsBackToTheNullDeviceWithOneWarning) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  // The capture must exist before the AudioSystem, whose constructor writes the warning. The
  // second count allows no other log line beside it.
  LogCapture log;
  AudioSystem system(false, "freewheel-no-such-output");
  EXPECT_TRUE(system.isNullDevice());
  EXPECT_EQ(log.count("no sound device", "AUDIO"), 1) << log.joined();
  EXPECT_EQ(log.lines().size(), 1u) << log.joined();
}

}  // namespace
}  // namespace fw
