// The simulation version of replays (ReplayFile::kSimulationVersion) must be
// raised whenever a ride comes out otherwise: replays of the old number are
// then refused instead of played wrong. Two fixed rides (a drive script on
// a level and on a time trial, so physics, bicycle, rider, both ride
// controllers and the level and trial builds all take part) are recorded,
// and a checksum of where the bicycle was every second, the outcome, the
// time and the coins is compared with the one stored here for the current
// number. A change that moves the bicycle fails this test until the number
// is raised and the new checksums are stored beside it.
//
// The rides are driven by a script, not the autopilot: a scripted rider's
// inputs are recorded in the replay, so a change of the autopilot alone
// replays old rides as they were and needs no new number.
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Fnv1a.h"
#include "ride/ReplayFile.h"
#include "tests/support/TempDir.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// The simulation version the checksums below belong to.
constexpr std::uint32_t kCheckedVersion = 1;

struct FixedRide {
  const char* what;
  const char* ride;  // --ride MODE LEVEL
  std::uint64_t checksum;
};

std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t size) { return fnv1a(data, size, h); }

// What decides whether a replay reproduces, bit for bit.
std::uint64_t rideChecksum(const ReplayFile& r) {
  std::uint64_t h = kFnv1aOffset;
  for (const ReplayFile::Sample& s : r.samples) {
    h = fnv(h, &s.frame, sizeof s.frame);
    for (float v : {s.x, s.y, s.z}) h = fnv(h, &v, sizeof v);
  }
  h = fnv(h, r.outcome.data(), r.outcome.size());
  h = fnv(h, r.reason.data(), r.reason.size());
  h = fnv(h, &r.time, sizeof r.time);
  h = fnv(h, &r.coins, sizeof r.coins);
  const std::size_t frames = r.frames.size();
  return fnv(h, &frames, sizeof frames);
}

std::string hex(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(v));
  return text;
}

TEST(SimulationVersionTest, FixedRidesComeOutAsStoredForThisSimulationVersion) {
  ASSERT_EQ(ReplayFile::kSimulationVersion, kCheckedVersion)
      << "ReplayFile::kSimulationVersion was raised: ride the fixed rides again (this test prints their new "
         "checksums below) and store them here with kCheckedVersion = "
      << ReplayFile::kSimulationVersion;
  const std::vector<FixedRide> rides = {
      {"FunMode 3", "2 3", 0x4f6638dfc14c20dcull},
      {"time trial 4", "3 4", 0x03570a5fc67387ccull},
  };
  test::TempDir dir;
  // Pedal, steer both ways, a bunny hop, a back flip, a hard brake, then roll out.
  const fs::path script = dir.path() / "ride.drive";
  std::ofstream(script) << "0 Vertical 1\n1.5 Horizontal 0.4\n2 Space 1\n2.1 Space 0\n3 Horizontal -0.3\n"
                           "3.5 N 1\n3.6 N 0\n4.5 Horizontal 0\n8 Vertical -1\n9 Vertical 1\n12 Vertical 0\n";
  for (const FixedRide& fixed : rides) {
    SCOPED_TRACE(fixed.what);
    const fs::path data = dir.path() / fixed.what;
    const std::string command = std::string(FW_BINARY_DIR) + "/freewheel --headless --ride " + fixed.ride +
                                " --seed 11 --drive " + script.string() + " --data-dir '" + data.string() +
                                "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    std::vector<fs::path> kept;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "replays", ec)) {
      if (e.path().filename().string().rfind("ride-", 0) == 0) kept.push_back(e.path());
    }
    ASSERT_EQ(kept.size(), 1u) << command;
    ReplayFile::LoadResult read = ReplayFile::load(kept.front());
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_GE(read.replay->samples.size(), 5u) << "the fixed ride is too short to tell anything";
    EXPECT_EQ(hex(rideChecksum(*read.replay)), hex(fixed.checksum))
        << "the fixed ride " << fixed.what << " came out otherwise (outcome " << read.replay->outcome << " "
        << read.replay->reason << ", " << read.replay->time << " s): a change made rides differ, so replays "
        << "of simulation version " << ReplayFile::kSimulationVersion
        << " would play wrong. Raise ReplayFile::kSimulationVersion, then store the new checksums here.";
  }
}

}  // namespace
}  // namespace fw
