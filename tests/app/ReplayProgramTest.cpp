// Replays through the freewheel program: recording leaves the ride as it
// was, a recorded ride verifies headless, and --verify fails a replay whose
// ride comes out otherwise or whose file is damaged.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ride/ReplayFile.h"
#include "tests/support/KeptRide.h"
#include "tests/support/TempDir.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct ProgramRun {
  int exitCode = -1;
  std::string out;
};

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs freewheel headless with `args` (stderr dropped).
ProgramRun freewheel(const std::string& args, const fs::path& scratch) {
  const fs::path out = scratch / "stdout.txt";
  const std::string command =
      std::string(FW_BINARY_DIR) + "/freewheel --headless " + args + " >" + out.string() + " 2>/dev/null";
  const int status = std::system(command.c_str());
  ProgramRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(out);
  return r;
}

// The drive script's once-a-second report lines.
std::string trajectory(const std::string& out) {
  std::istringstream in(out);
  std::string line, lines;
  while (std::getline(in, line)) {
    if (line.rfind("t=", 0) == 0) lines += line + "\n";
  }
  return lines;
}

class ReplayProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pedal, steer, a bunny hop and a back flip, then roll out.
    std::ofstream(dir.path() / "ride.drive") << "0 Vertical 1\n1.5 Horizontal 0.4\n2 Space 1\n2.1 Space 0\n"
                                                "3 Horizontal -0.3\n3.5 N 1\n3.6 N 0\n4.5 Horizontal 0\n5 Vertical 0\n";
  }
  std::string drive(const std::string& data, const std::string& more = "") {
    return "--ride 2 3 --seed 5 --drive " + (dir.path() / "ride.drive").string() + " --data-dir " +
           (dir.path() / data).string() + more;
  }
  TempDir dir;
};

TEST_F(ReplayProgramTest, RecordingLeavesTheRideAsItWasAndTheReplayVerifies) {
  const ProgramRun plain = freewheel(drive("plain", " --no-record"), dir.path());
  const ProgramRun recorded = freewheel(drive("recorded"), dir.path());
  ASSERT_EQ(plain.exitCode, 0);
  ASSERT_EQ(recorded.exitCode, 0);
  EXPECT_FALSE(trajectory(plain.out).empty());
  EXPECT_EQ(trajectory(plain.out), trajectory(recorded.out));
  EXPECT_FALSE(fs::exists(dir.path() / "plain" / "replays"));

  const fs::path ride = onlyKeptRide(dir.path() / "recorded");
  const ProgramRun verify = freewheel("--replay " + ride.string() + " --verify", dir.path());
  EXPECT_EQ(verify.exitCode, 0) << verify.out;
  // Exit 0 says the outcome, time and coins came out as recorded (this drive
  // ends in the water or is left before the finish, depending on the level's edges).
  EXPECT_NE(verify.out.find("replay: verified mode=2 level=3 outcome="), std::string::npos) << verify.out;
}

TEST_F(ReplayProgramTest, AReplayThatRidesOtherwiseOrIsDamagedFailsTheCheck) {
  ASSERT_EQ(freewheel(drive("recorded"), dir.path()).exitCode, 0);
  const fs::path ride = onlyKeptRide(dir.path() / "recorded");
  ReplayFile::LoadResult read = ReplayFile::load(ride);
  ASSERT_TRUE(read.ok()) << read.error;

  // The same file with the steering of one second turned the other way: the
  // bicycle ends up elsewhere, and the check names where.
  ReplayFile changed = *read.replay;
  ASSERT_GT(changed.frames.size(), 200u);
  for (std::size_t i = 100; i < 160; ++i) changed.frames[i].assist.Horizontal = -changed.frames[i].assist.Horizontal;
  std::string why;
  ASSERT_TRUE(changed.save(dir.path() / "changed.fwreplay", why)) << why;
  const ProgramRun otherwise =
      freewheel("--replay " + (dir.path() / "changed.fwreplay").string() + " --verify", dir.path());
  EXPECT_EQ(otherwise.exitCode, 1);
  EXPECT_NE(otherwise.out.find("the bicycle is at"), std::string::npos) << otherwise.out;

  // Ridden on another form of the level (the level file has changed since):
  // refused at the ride's start, not played into the new course.
  ReplayFile otherCourse = *read.replay;
  EXPECT_NE(otherCourse.course, 0u);
  otherCourse.course ^= 1;
  ASSERT_TRUE(otherCourse.save(dir.path() / "course.fwreplay", why)) << why;
  const ProgramRun moved = freewheel("--replay " + (dir.path() / "course.fwreplay").string() + " --verify", dir.path());
  EXPECT_EQ(moved.exitCode, 1);
  EXPECT_NE(moved.out.find("the level has changed since this ride was recorded"), std::string::npos) << moved.out;

  // One byte changed on disk: refused before anything rides.
  std::string bytes = readFile(ride);
  bytes[bytes.size() / 2] ^= 0x01;
  std::ofstream(dir.path() / "damaged.fwreplay", std::ios::binary) << bytes;
  const ProgramRun damaged =
      freewheel("--replay " + (dir.path() / "damaged.fwreplay").string() + " --verify", dir.path());
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_EQ(damaged.out.find("replay: verified"), std::string::npos);
}

TEST_F(ReplayProgramTest, AGhostRidesAlongWithoutTouchingTheRide) {
  // The autopilot's ride of the level is the ghost ("race the autopilot").
  ASSERT_EQ(
      freewheel("--ride 2 3 --autopilot --seed 1 --data-dir " + (dir.path() / "pilot").string(), dir.path()).exitCode,
      0);
  const fs::path ghost = dir.path() / "pilot" / "replays" / "best-2-3.fwreplay";
  ASSERT_TRUE(fs::exists(ghost));
  const ProgramRun alone = freewheel(drive("alone", " --no-record"), dir.path());
  const ProgramRun raced = freewheel(drive("raced", " --ghost " + ghost.string()), dir.path());
  ASSERT_EQ(raced.exitCode, 0);
  EXPECT_FALSE(trajectory(alone.out).empty());
  EXPECT_EQ(trajectory(alone.out), trajectory(raced.out));
  // The ride raced with the ghost replays without one, bit for bit.
  const ProgramRun verify =
      freewheel("--replay " + onlyKeptRide(dir.path() / "raced").string() + " --verify", dir.path());
  EXPECT_EQ(verify.exitCode, 0) << verify.out;
}

}  // namespace
}  // namespace fw
