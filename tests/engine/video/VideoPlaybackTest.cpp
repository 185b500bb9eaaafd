// The video player on a tiny committed clip (64 x 48, 10 frames at 10 per
// second, one second of a 440 Hz tone) and on files that are missing or not
// videos at all.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoFile.h"
#include "engine/video/VideoPlayback.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Drives the playback by handing it elapsed seconds, so each expected frame follows from the
// running total and no test waits in real time. The event tests first hook the end and error
// callbacks into a pair of counters, then open, play and update, because a bad file can report its
// error as early as the open. The component tests reach the same playback through an object that
// is configured while inactive and then switched on.
const std::string kTiny = std::string(FW_SOURCE_DIR) + "/tests/engine/video/data/tiny.ogv";

// Gives an empty vector when the clip can't be read.
std::vector<std::uint8_t> readTiny() {
  std::ifstream in(kTiny, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Counts {
  int ends = 0;
  int errors = 0;
};

// The callbacks keep a reference to c, so it must still exist whenever v is opened, played,
// updated or skipped.
void count(VideoPlayback& v, Counts& c) {
  v.onEnd = [&c]() { ++c.ends; };
  v.onError = [&c](const std::string&) { ++c.errors; };
}

TEST(VideoPlaybackTest, PlaysTheClipFrameByFrameOnTheRealClockAndEndsOnce) {
  VideoPlayback v;
  Counts c;
  count(v, c);
  ASSERT_TRUE(v.open(kTiny));
  EXPECT_EQ(v.width(), 64);
  EXPECT_EQ(v.height(), 48);
  EXPECT_DOUBLE_EQ(v.frameRate(), 10.0);
  EXPECT_EQ(v.frameCount(), 10);
  EXPECT_TRUE(v.hasSound());
  // -1 means no frame is shown yet; play() brings up frame 0 by itself, before any update.
  EXPECT_EQ(v.frameNumber(), -1);

  v.play();
  EXPECT_TRUE(v.isPlaying());
  EXPECT_EQ(v.frameNumber(), 0);
  // The test pattern's picture: opaque and far from one flat colour.
  const auto& px = v.texture()->rawData();
  // Four bytes per pixel, 12288 in all. Fatal on a mismatch, because the loop below reads px[i +
  // 3] without a bounds check.
  ASSERT_EQ(px.size(), 64u * 48u * 4u);
  int minR = 255, maxR = 0;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    EXPECT_EQ(px[i + 3], 255);
    minR = std::min<int>(minR, px[i]);
    maxR = std::max<int>(maxR, px[i]);
  }
  EXPECT_GT(maxR - minR, 150);

  // The frame is the total time times ten, rounded down: 0.25 s gives 2, 0.75 s gives 7, 0.95 s
  // gives 9. At 1.01 s the clip is over.
  v.update(0.25);
  EXPECT_EQ(v.frameNumber(), 2);
  v.update(0.5);  // frames 3..7 due at once: decoded, the last shown
  EXPECT_EQ(v.frameNumber(), 7);
  v.update(0.2);
  EXPECT_EQ(v.frameNumber(), 9);
  EXPECT_TRUE(v.isPlaying());
  EXPECT_EQ(c.ends, 0);
  v.update(0.06);  // the last frame has had its tenth of a second
  EXPECT_FALSE(v.isPlaying());
  EXPECT_EQ(c.ends, 1);
  // Updates after the end are ignored, so the end is not raised twice.
  v.update(1.0);
  EXPECT_EQ(c.ends, 1);
  EXPECT_EQ(c.errors, 0);

  // Played again from the start.
  v.play();
  EXPECT_EQ(v.frameNumber(), 0);
  EXPECT_TRUE(v.isPlaying());
}

TEST(VideoPlaybackTest, LoopStopAndSkip) {
  VideoPlayback v;
  Counts c;
  count(v, c);
  ASSERT_TRUE(v.open(kTiny));
  v.loop = true;
  v.play();
  // One step across the loop point keeps the remainder: 1.15 s less the 1 s clip leaves 0.15 s,
  // which is frame 1. Looping raises no end.
  v.update(1.15);
  EXPECT_TRUE(v.isPlaying());
  EXPECT_EQ(v.frameNumber(), 1);
  EXPECT_EQ(c.ends, 0);

  v.stop();  // stops and rewinds without an end
  EXPECT_FALSE(v.isPlaying());
  EXPECT_EQ(v.frameNumber(), -1);
  EXPECT_EQ(c.ends, 0);

  v.play();
  v.update(0.3);
  v.skip();  // ends now, with the end event
  EXPECT_FALSE(v.isPlaying());
  EXPECT_EQ(c.ends, 1);
  v.skip();  // nothing is playing: nothing to end
  EXPECT_EQ(c.ends, 1);
}

TEST(VideoPlaybackTest, MissingOrDamagedFilesEndAtOnceWithAnErrorAndALogLine) {
  std::vector<std::uint8_t> tiny = readTiny();
  ASSERT_GT(tiny.size(), 1000u);
  std::vector<std::uint8_t> truncated(tiny.begin(), tiny.begin() + 200);
  std::vector<std::uint8_t> garbage(4000);
  // A fixed pattern, the same on every run. It starts 7, 138, 13, so it lacks the "OggS" mark that
  // opens an Ogg page.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
  const std::string sound = std::string(FW_SOURCE_DIR) + "/content/sounds/sfx/coin.ogg";
  std::ifstream in(sound, std::ios::binary);
  std::vector<std::uint8_t> vorbisOnly{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // An unreadable sound file would otherwise pass as a second "empty" case and leave the
  // sound-only path untested.
  ASSERT_FALSE(vorbisOnly.empty()) << sound;

  // With missing set, the case opens a path and bytes is ignored; otherwise bytes is opened from
  // memory.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool missing;
  };
  const std::vector<Case> cases = {{"missing file", {}, true},
                                   {"empty", {}, false},
                                   {"cut after its first page", truncated, false},
                                   {"not an Ogg file", garbage, false},
                                   {"sound only", vorbisOnly, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<LogLine> lines;
    // Set before the open so its log lines are caught. The sink refers to this round's lines, so
    // it is cleared before they go out of scope.
    Log::setSink([&](const LogLine& l) { lines.push_back(l); }, false);
    VideoPlayback v;
    Counts c;
    count(v, c);
    const bool opened =
        k.missing ? v.open("/nonexistent/splash.ogv") : v.openMemory(k.bytes.data(), k.bytes.size(), k.what);
    EXPECT_FALSE(opened);
    // Playing after a failed open must neither start nor report again: the error count below stays
    // at 1.
    v.play();
    Log::clearSink();
    EXPECT_FALSE(v.isPlaying());
    EXPECT_EQ(c.errors, 1);
    EXPECT_EQ(c.ends, 0);
    EXPECT_FALSE(v.error().empty());
    bool logged = false;
    for (const LogLine& l : lines) logged = logged || (l.tag == "VIDEO" && l.level >= LogLevel::Warn);
    EXPECT_TRUE(logged);
  }
}

TEST(VideoPlaybackTest, DamagedPagesNeverCrashAndTheVideoStillEnds) {
  const std::vector<std::uint8_t> tiny = readTiny();
  for (std::size_t at : {tiny.size() / 3, tiny.size() / 2, tiny.size() - 50}) {
    std::vector<std::uint8_t> bytes = tiny;
    // XOR with a nonzero value changes every byte it touches. The last offset damages the bytes
    // from 50 to 11 before the end.
    for (std::size_t i = at; i < at + 40 && i < bytes.size(); ++i) bytes[i] ^= 0x5a;
    VideoPlayback v;
    Counts c;
    count(v, c);
    v.openMemory(bytes.data(), bytes.size(), "damaged");
    v.play();
    // At most 1.5 s for a 1 s clip, so a playback that never ends fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 30 && v.isPlaying(); ++i) v.update(0.05);
    EXPECT_FALSE(v.isPlaying());
    // Damage may surface as an error or be played over to a normal end, but exactly one of the two
    // is reported.
    EXPECT_EQ(c.ends + c.errors, 1);
  }
}

TEST(VideoPlayerTest, SoundPlaysThroughTheListenerPauseAndTheComponentRunsOnUnscaledTime) {
  test::TestWorld t(0.1);
  GameObject* o = t.world().createObject("Splash");
  // Inactive until the file and listener are set, since enabling the component is what starts it.
  o->setActive(false);
  auto* player = o->addComponent<VideoPlayer>();
  player->file = "../tests/engine/video/data/tiny.ogv";
  int ends = 0;
  player->onEnd.addListener([&ends]() { ++ends; });
  AudioListener::setPause(true);  // as under a paused game
  // Scaled time now stands still, so frames can only advance on unscaled time.
  Time::setTimeScale(0.0f);
  o->setActive(true);
  t.frame();
  AudioListener::setPause(true);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(player->playback().soundPlaying());
  // The test adds no RawImage; the player supplies it and shows the playback's own texture.
  auto* image = o->getComponent<RawImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->texture, player->playback().texture());
  t.frame(4);
  EXPECT_GE(player->frameNumber(), 4);
  EXPECT_TRUE(player->playback().soundPlaying());
  // Thirteen frames of 0.1 s by now, past the clip's one second.
  t.frame(8);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(ends, 1);
  // Both settings are global and would carry over into later tests.
  Time::setTimeScale(1.0f);
  AudioListener::setPause(false);
}

TEST(VideoPlayerTest, AMissingFileRaisesTheErrorEventOnEnable) {
  test::TestWorld t;
  GameObject* o = t.world().createObject("Splash");
  o->setActive(false);
  auto* player = o->addComponent<VideoPlayer>();
  player->file = "video/no_such_video.ogv";
  std::string why;
  // The event's argument can hold several types; anything but a string leaves why empty and fails
  // the test.
  player->onError.addListener([&why](const Arg& a) {
    if (auto* s = std::get_if<std::string>(&a)) why = *s;
  });
  // No frame is run after this, so the error must be raised within the activation itself.
  o->setActive(true);
  EXPECT_FALSE(why.empty());
  // A failed open also counts as ended, so code waiting on ended() is not left waiting.
  EXPECT_TRUE(player->ended());
  EXPECT_FALSE(player->isPlaying());
}

}  // namespace
}  // namespace fw
