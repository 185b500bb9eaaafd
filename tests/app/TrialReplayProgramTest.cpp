// Time-trial replays through the freewheel program: a trial whose outcome
// hangs on respawns and a time-up replays exactly, and a replay whose
// recorded offers do not fit the ride is refused by --verify with the reason.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

// Runs freewheel headless on the content folder `content` (its log dropped, or kept after the output).
ProgramRun freewheel(const std::string& args, const fs::path& content, const fs::path& scratch, bool log = false) {
  const fs::path out = scratch / "stdout.txt";
  const std::string command = "FREEWHEEL_CONTENT_DIR=" + content.string() + " " + std::string(FW_BINARY_DIR) +
                              "/freewheel --headless " + args + " >" + out.string() + (log ? " 2>&1" : " 2>/dev/null");
  const int status = std::system(command.c_str());
  ProgramRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  r.out = s.str();
  return r;
}

// The game's content with trial 4 made to fall: a checkpoint at 12 m and,
// at 25 m, a fail zone that reaches over the track, so every bicycle the
// respawn puts on the checkpoint falls again, until the clock runs out.
fs::path fallingTrialContent(const fs::path& root) {
  const fs::path content = fs::path(FW_SOURCE_DIR) / "content";
  const fs::path copy = root / "content";
  fs::create_directories(copy / "levels" / "TimeTrial");
  for (const auto& e : fs::directory_iterator(content)) {
    if (e.path().filename() != "levels") fs::create_symlink(e.path(), copy / e.path().filename());
  }
  for (const auto& e : fs::directory_iterator(content / "levels")) {
    if (e.path().filename() != "TimeTrial") fs::create_symlink(e.path(), copy / "levels" / e.path().filename());
  }
  for (const auto& e : fs::directory_iterator(content / "levels" / "TimeTrial")) {
    if (e.path().filename() != "04.json")
      fs::create_symlink(e.path(), copy / "levels" / "TimeTrial" / e.path().filename());
  }
  std::ifstream in(content / "levels" / "TimeTrial" / "04.json");
  nlohmann::json level = nlohmann::json::parse(in);
  level["trial"]["checkpoints"] = {12.0};
  level["trial"]["failZones"] = nlohmann::json::parse(R"([{"at": 25.0, "length": 2, "below": -0.5, "depth": 3}])");
  std::ofstream(copy / "levels" / "TimeTrial" / "04.json") << level.dump(2);
  return copy;
}

class TrialReplayProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content = fallingTrialContent(dir.path());
    ride =
        freewheel("--ride 3 4 --autopilot --seed 1 --data-dir " + (dir.path() / "data").string(), content, dir.path());
  }
  ProgramRun verify(const ReplayFile& replay, const std::string& name) {
    std::string why;
    EXPECT_TRUE(replay.save(dir.path() / name, why)) << why;
    return freewheel("--replay " + (dir.path() / name).string() + " --verify", content, dir.path());
  }
  TempDir dir;
  fs::path content;
  ProgramRun ride;
};

TEST_F(TrialReplayProgramTest, RespawnsAndTheTimeUpReplayExactly) {
  ASSERT_NE(ride.out.find("ride: mode=3 level=4 outcome=Fail reason=time"), std::string::npos) << ride.out;
  ReplayFile::LoadResult read = ReplayFile::load(onlyKeptRide(dir.path() / "data"));
  ASSERT_TRUE(read.ok()) << read.error;
  const ReplayFile& r = *read.replay;
  EXPECT_EQ(r.mode, ReplayFile::kTrialMode);
  EXPECT_EQ(r.level, 4);
  EXPECT_EQ(r.outcome, "Fail");
  EXPECT_EQ(r.reason, "time");
  ASSERT_GE(r.respawns(), 2);
  for (const ReplayFile::Event& e : r.events) EXPECT_EQ(e.kind, ReplayFile::EventKind::RespawnVideo);
  // The autopilot's outcome line says how many it took; the replay took the same.
  EXPECT_NE(ride.out.find(str("respawns=", r.respawns())), std::string::npos) << ride.out;

  const ProgramRun again =
      freewheel("--replay " + onlyKeptRide(dir.path() / "data").string() + " --verify", content, dir.path());
  EXPECT_EQ(again.exitCode, 0) << again.out;
  EXPECT_NE(again.out.find(str("outcome=Fail time=")), std::string::npos) << again.out;
  EXPECT_NE(again.out.find(str("respawns=", r.respawns())), std::string::npos) << again.out;
}

TEST_F(TrialReplayProgramTest, RecordedOffersThatDoNotFitTheRideFailTheCheck) {
  ReplayFile::LoadResult read = ReplayFile::load(onlyKeptRide(dir.path() / "data"));
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_FALSE(read.replay->events.empty());

  // Without its respawns the first fall runs the ring out: the ride fails
  // early and the check says so.
  ReplayFile none = *read.replay;
  none.events.clear();
  const ProgramRun withoutRespawns = verify(none, "none.fwreplay");
  EXPECT_EQ(withoutRespawns.exitCode, 1);
  EXPECT_NE(withoutRespawns.out.find("reason fall, recorded time"), std::string::npos) << withoutRespawns.out;

  // A respawn granted where no offer is open is not taken, and named.
  ReplayFile early = *read.replay;
  early.events.front().frame = 10;
  const ProgramRun tooEarly = verify(early, "early.fwreplay");
  EXPECT_EQ(tooEarly.exitCode, 1);
  EXPECT_NE(tooEarly.out.find("respawn for a video at frame 10 found no open offer"), std::string::npos)
      << tooEarly.out;
}

// The next ride of a trial races the ghost of its best, which touches
// nothing: the same autopilot ride comes out bit for bit the same, and the
// finish names the time against the ghost.
TEST(TrialGhostProgramTest, TheNextRideOfATrialRacesItsBestWithoutBeingTouched) {
  TempDir dir;
  const fs::path content = fs::path(FW_SOURCE_DIR) / "content";
  const std::string ride = "--ride 3 2 --autopilot --seed 1 --data-dir " + (dir.path() / "data").string();
  const ProgramRun first = freewheel(ride, content, dir.path(), true);
  ASSERT_EQ(first.exitCode, 0) << first.out;
  EXPECT_EQ(first.out.find("riding with the ghost"), std::string::npos);
  ASSERT_TRUE(fs::exists(dir.path() / "data" / "replays" / "best-3-2.fwreplay"));
  const ProgramRun second = freewheel(ride, content, dir.path(), true);
  ASSERT_EQ(second.exitCode, 0) << second.out;
  EXPECT_NE(second.out.find("riding with the ghost of a Complete ride"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("finished +0.00 s against the ghost"), std::string::npos) << second.out;

  std::vector<fs::path> rides;
  for (const auto& e : fs::directory_iterator(dir.path() / "data" / "replays")) {
    if (e.path().filename().string().rfind("ride-", 0) == 0) rides.push_back(e.path());
  }
  ASSERT_EQ(rides.size(), 2u);
  ReplayFile::LoadResult a = ReplayFile::load(rides[0]);
  ReplayFile::LoadResult b = ReplayFile::load(rides[1]);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a.replay->samples, b.replay->samples);
  EXPECT_EQ(a.replay->time, b.replay->time);
}

}  // namespace
}  // namespace fw
