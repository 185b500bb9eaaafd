// The replay file: what goes in comes out, damaged and foreign files are
// refused with a reason, and the replays folder keeps the last rides and the
// best one of each level.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ride/GhostRider.h"
#include "ride/ReplayFile.h"
#include "ride/ReplayStore.h"
#include "tests/support/TempDir.h"

namespace fw {
namespace {

using test::TempDir;

// Shared ride of mode 2, level 7, with values that change at different frames, so a field dropped
// or carried over wrongly shows up. Each frame holds two axis and three button entries, one for
// each name in axisNames and buttonNames.
ReplayFile sampleRide(int frames = 120) {
  ReplayFile r;
  r.mode = 2;
  r.level = 7;
  r.bicycle = 3;
  r.seed = 0x0123456789abcdefull;
  r.clock.time = 12.34;
  r.clock.fixedStepCount = 617;
  r.assisted = true;
  r.axisNames = {"Horizontal", "Vertical"};
  r.buttonNames = {"Space", "X", "Pause"};
  r.outcome = "Complete";
  r.reason = "finish";
  r.time = 1.98;
  r.coins = 15;
  for (int i = 0; i < frames; ++i) {
    ReplayFrame f;
    f.dt = i % 3 == 0 ? 1.0 / 60.0 : 0.0171234 + i * 1e-7;  // real frame times vary
    // A scale of 1e-7 comes back only if it is stored as it is; rounded to a few decimals it would
    // read as 0.
    f.timeScale = i < 10 ? 1e-7f : 1.0f;
    f.axes = {i > 50 ? -0.25f : 0.0f, 0.8993f};
    f.buttons = {static_cast<std::uint8_t>(i == 30 ? ReplayFrame::kHeld | ReplayFrame::kDown : 0),
                 static_cast<std::uint8_t>(i > 80 ? ReplayFrame::kHeld : 0), 0};
    f.touch.Vertical = i == 99 ? 0.5f : 0.0f;
    f.assist.Horizontal = static_cast<float>(i) / 200.0f;
    f.assist.reverse = i == 7;
    r.frames.push_back(f);
    if (i % 60 == 0) r.samples.push_back({static_cast<std::uint32_t>(i), 0.5f * i, 0.41f, -3.0f});
  }
  // The last event belongs to frame 90, so at least 91 frames must exist: decode() refuses an
  // event past the last frame. Shorter rides go without events. Two events share frame 40, so
  // equal frames count as ordered.
  if (frames > 90) {
    r.events = {{40, ReplayFile::EventKind::RespawnCoins},
                {40, ReplayFile::EventKind::ExtraTimeVideo},
                {90, ReplayFile::EventKind::RespawnVideo}};
  }
  return r;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackExactly) {
  const ReplayFile r = sampleRide();
  ReplayFile::LoadResult back = ReplayFile::decode(r.encode());
  ASSERT_TRUE(back.ok()) << back.error;
  const ReplayFile& b = *back.replay;
  EXPECT_EQ(b.build, ReplayFile::thisBuild());
  EXPECT_EQ(b.mode, 2);
  EXPECT_EQ(b.level, 7);
  EXPECT_EQ(b.bicycle, 3);
  EXPECT_EQ(b.seed, r.seed);
  EXPECT_EQ(b.clock.time, 12.34);
  EXPECT_EQ(b.clock.fixedStepCount, 617u);
  EXPECT_TRUE(b.assisted);
  EXPECT_EQ(b.buttonNames, r.buttonNames);
  EXPECT_EQ(b.outcome, "Complete");
  EXPECT_EQ(b.time, 1.98);
  EXPECT_EQ(b.coins, 15);
  EXPECT_EQ(b.samples, r.samples);
  EXPECT_EQ(b.events, r.events);
  EXPECT_EQ(b.respawns(), 2);
  EXPECT_EQ(b.simulation, ReplayFile::kSimulationVersion);
  ASSERT_EQ(b.frames.size(), r.frames.size());
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    SCOPED_TRACE(i);
    // Compared exactly and not within a tolerance: 0.0171234 + i * 1e-7 has to come back to the
    // last bit, or a replayed ride could drift from the ridden one.
    EXPECT_EQ(b.frames[i].dt, r.frames[i].dt);
    EXPECT_EQ(b.frames[i].timeScale, r.frames[i].timeScale);
    EXPECT_EQ(b.frames[i].axes, r.frames[i].axes);
    EXPECT_EQ(b.frames[i].buttons, r.frames[i].buttons);
    EXPECT_EQ(b.frames[i].touch.Vertical, r.frames[i].touch.Vertical);
    EXPECT_EQ(b.frames[i].assist.Horizontal, r.frames[i].assist.Horizontal);
    EXPECT_EQ(b.frames[i].assist.reverse, r.frames[i].assist.reverse);
  }
}

TEST(ReplayFileTest, FramesLikeThePreviousOneCostTwoBytes) {
  ReplayFile still = sampleRide(0);
  ReplayFrame f;
  f.axes = {0.0f, 0.0f};
  f.buttons = {0, 0, 0};
  f.dt = 1.0 / 60.0;
  still.frames.resize(200, f);
  // Measured at 200 frames so that the header and the first frame are in both sizes and cancel
  // out. The 3600 frames added equal their predecessor and must add 7200 bytes.
  const std::size_t before = still.encode().size();
  still.frames.resize(3800, f);  // a minute more at 60 frames a second
  EXPECT_EQ(still.encode().size() - before, 3600u * 2u);
}

TEST(ReplayFileTest, DamagedAndForeignFilesAreRefusedWithTheReason) {
  const std::vector<std::uint8_t> good = sampleRide().encode();
  auto changed = [&](std::size_t at) {
    std::vector<std::uint8_t> b = good;
    b[at] ^= 0x10;
    return b;
  };
  ReplayFile other = sampleRide();
  // encode() writes this version and build, and the bad events below, as they stand. The bytes are
  // intact, so decode() has to refuse them for their content and not for a checksum.
  other.simulation = ReplayFile::kSimulationVersion + 1;
  other.build = "another-build";
  ReplayFile lateEvent = sampleRide();
  // With 120 frames, 0 to 119 are valid; this event sits at 120.
  lateEvent.events.push_back(
      {static_cast<std::uint32_t>(lateEvent.frames.size()), ReplayFile::EventKind::RespawnCoins});
  ReplayFile unordered = sampleRide();
  std::swap(unordered.events.front(), unordered.events.back());
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string reason;
  };
  // Flipping 0x10 in byte 8 turns version 2 into 18, so that row's text changes with the format
  // version. Three bytes of foreign text must be called not a replay, though a file cut at 12
  // bytes is called truncated.
  const std::vector<Case> cases = {
      {"a byte of the frames changed", changed(good.size() - 5), "checksum"},
      {"a byte of the header's ride changed", changed(40), "checksum"},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2), "truncated"},
      {"cut inside the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 12), "truncated"},
      {"another format version", changed(8), "format version 18"},
      {"not a replay", std::vector<std::uint8_t>{'{', '}', '\n'}, "not a replay"},
      {"bytes after the end", longer, "damaged"},
      {"another simulation version", other.encode(),
       "simulation version " + std::to_string(ReplayFile::kSimulationVersion + 1) + " (game build another-build)"},
      {"an event past the last frame", lateEvent.encode(), "an event past the last frame"},
      {"events out of order", unordered.encode(), "out of frame order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayFile::LoadResult r = ReplayFile::decode(c.bytes);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
  }
}

// The build is kept for bug reports; what decides whether a ride plays is
// the simulation it was ridden on.
TEST(ReplayFileTest, AnotherBuildOfTheSameSimulationPlays) {
  ReplayFile other = sampleRide();
  other.build = "an-older-build";
  ReplayFile::LoadResult r = ReplayFile::decode(other.encode());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.replay->build, "an-older-build");
}

TEST(ReplayFileTest, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "replays" / "a.fwreplay";
  std::string why;
  // Nothing here creates the replays folder, so save() has to. The second save goes over the
  // first, and reading back 200 frames instead of 10 proves the replacement.
  ASSERT_TRUE(sampleRide(10).save(file, why)) << why;
  ASSERT_TRUE(sampleRide(200).save(file, why)) << why;
  ReplayFile::LoadResult back = ReplayFile::load(file);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.replay->frames.size(), 200u);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  EXPECT_FALSE(ReplayFile::load(dir.path() / "missing.fwreplay").ok());
}

TEST(ReplayFileTest, TheFolderKeepsTheLastTenRidesAndTheQuickestCompleteOne) {
  TempDir dir;
  ReplayStore store(dir.path() / "replays");
  // Times: the quickest Complete ride is 30 s; a 10 s Fail never becomes the best.
  const std::vector<std::pair<const char*, double>> rides = {
      {"Complete", 50}, {"Complete", 40}, {"Fail", 10}, {"Complete", 45}, {"Complete", 30}, {"Abandoned", 5},
      {"Complete", 35}, {"Complete", 60}, {"Fail", 20}, {"Complete", 31}, {"Complete", 70}, {"Complete", 33}};
  for (const auto& [outcome, time] : rides) {
    // Mode 2 and level 7 come from sampleRide(), which is why best() is asked for (2, 7). The
    // rides are kept in quick succession, so one must not overwrite another kept just before it.
    ReplayFile r = sampleRide(5);
    r.outcome = outcome;
    r.time = time;
    std::string why;
    ASSERT_FALSE(store.keep(r, why).empty()) << why;
  }
  EXPECT_EQ(store.lastRides().size(), ReplayStore::kLastRides);
  // Abandoned at 5 s is quicker too, but only Complete rides compete.
  std::optional<ReplayFile> best = store.best(2, 7);
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->time, 30.0);
  EXPECT_FALSE(store.best(2, 8).has_value());
}

TEST(GhostRiderTest, TheGhostFollowsItsTrackAndHoldsAtItsEnds) {
  std::vector<ReplayFile::Pose> track = {{0.0f, 0, 0, 0}, {0.1f, 1, 0, 0}, {0.2f, 3, 0, 2}};
  struct Case {
    double seconds;
    float x, z;
  };
  // Before the first pose and after the last, the ghost holds that end. Between poses it moves in
  // a straight line: 0.15 s is halfway from 0.1 to 0.2, so x is (1 + 3) / 2 = 2 and z is (0 + 2) /
  // 2 = 1.
  for (const Case& c : std::vector<Case>{{-1.0, 0, 0}, {0.05, 0.5f, 0}, {0.15, 2, 1}, {9.0, 3, 2}}) {
    SCOPED_TRACE(c.seconds);
    const ReplayFile::Pose p = GhostRider::poseAt(track, c.seconds);
    EXPECT_NEAR(p.x, c.x, 1e-5);
    EXPECT_NEAR(p.z, c.z, 1e-5);
  }
  // First time minus second, with the sign written out, so a slower ride reads plus; equal times
  // give +0.00.
  EXPECT_EQ(GhostRider::difference(61.5, 60.25), "+1.25 s");
  EXPECT_EQ(GhostRider::difference(59.0, 60.25), "-1.25 s");
  EXPECT_EQ(GhostRider::difference(60.25, 60.25), "+0.00 s");
}

}  // namespace
}  // namespace fw
