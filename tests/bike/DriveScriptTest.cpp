// The scripted rider: what a script may say, how it feeds the hub, its
// once-a-second report, the same ride twice, and `freewheel --drive`.
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "bike/DriveScript.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/bike/BikeRig.h"
#include "tests/support/TempDir.h"

namespace fw::test {
namespace {

TEST(DriveScriptParse, ReadsEventsCommentsAndBlankLines) {
  DriveScript::ParseResult p = DriveScript::parse(
      "# a ride\n"
      "0.0 Vertical 1\n"
      "\n"
      "  3.5\tHorizontal  -0.5   # half left\n"
      "6 X 1\n"
      "8 R 1\n"
      "8 RightShift 0\n");
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_EQ(p.events.size(), 5u);
  EXPECT_EQ(p.events[1].time, 3.5);
  EXPECT_EQ(p.events[1].input, "Horizontal");
  EXPECT_EQ(p.events[1].value, -0.5f);
  EXPECT_EQ(p.events[1].line, 4);
  DriveScript d;
  d.setEvents(p.events);
  // The script ends two seconds after its last event: 8 + 2 = 10. The two events at 8 also show
  // that equal times are accepted.
  EXPECT_EQ(d.endTime(), 10.0);
}

TEST(DriveScriptParse, RefusesABadLineByItsNumber) {
  struct Case {
    const char* line;
    // A fragment the error must contain, not the whole message.
    const char* why;
  };
  const Case cases[] = {
      {"1 Vertical", "expected \"<game seconds> <input> <value>\""},
      {"1 Vertical 1 2", "got 4 words"},
      {"soon Vertical 1", "time \"soon\""},
      {"-1 Vertical 1", "time \"-1\""},
      {"1 Jump 1", "unknown input \"Jump\""},
      {"1 Vertical 1.5", "outside -1..1"},
      {"1 Vertical nan", "not a number"},
      {"1 X 0.5", "value 0 or 1"},
      {"0.5 X 1", "goes back before 1"},
      {"1e308 Vertical 0", "time \"1e308\" is not a number of seconds from 0 to 3600"},
      {"inf Vertical 0", "time \"inf\""},
  };
  for (const Case& c : cases) {
    // The bad line is always the third. The valid event before it does two jobs: it gives "0.5 X
    // 1" a time of 1 to go back before, and it would show up in the result if parsing kept the
    // events read so far.
    DriveScript::ParseResult p = DriveScript::parse(std::string("# first\n1 Vertical 0.5\n") + c.line + "\n");
    EXPECT_FALSE(p.ok()) << c.line;
    EXPECT_TRUE(p.events.empty()) << "all or nothing";
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(p.error.rfind("line 3: ", 0), 0u) << p.error;
    EXPECT_NE(p.error.find(c.why), std::string::npos) << p.error;
  }
  EXPECT_FALSE(DriveScript::load("/nonexistent/ride.txt").ok());
}

// A drive script running on the test track; its report lines are kept.
struct ScriptedRide {
  // The report sink captures this, so a ride must stay where it was built: a copy or a move would
  // leave the sink writing into the old object. The parse is checked with EXPECT because a
  // constructor cannot use the ASSERT macros, which return.
  explicit ScriptedRide(const std::string& script) {
    DriveScript::ParseResult p = DriveScript::parse(script);
    EXPECT_TRUE(p.ok()) << p.error;
    GameObject* o = rig.t.world().createObject("Driver");
    driver = o->addComponent<DriveScript>();
    // Lets a test ride on past the script's end without a quit request; the held-game test turns
    // it back on.
    driver->quitAtEnd = false;
    driver->reportSink = [this](const std::string& line) { report.push_back(line); };
    driver->setEvents(p.events);
  }
  BikeRig rig{BikeRig::Track{}};
  // Points at a component of an object in the rig's world; this struct does not delete it.
  DriveScript* driver = nullptr;
  std::vector<std::string> report;
};

TEST(DriveScriptRide, FeedsTheHubLikeAReaderAndReportsEachSecond) {
  ScriptedRide ride("0 Vertical 1\n2 Horizontal -0.25\n2.5 X 1\n3 X 0\n");
  ride.rig.seconds(1.0);
  EXPECT_EQ(ride.rig.hub.assist.Vertical, 1.0f) << "written as the scripted riders' record";
  EXPECT_EQ(ride.rig.hub.Vertical, 1.0f) << "and merged";
  ride.rig.hub.keyboard = ControlInputs{};  // a keyboard poll with no key down
  ride.rig.hub.merge();
  EXPECT_EQ(ride.rig.hub.Vertical, 1.0f) << "an idle keyboard does not wipe the script";
  ride.rig.hub.touch.Horizontal = 0.75f;  // a touch stick at the same time
  // Now at 2.6 s, past the steering event at 2 and the brake at 2.5; the next second passes the
  // release at 3.
  ride.rig.seconds(1.6);
  EXPECT_EQ(ride.rig.hub.Horizontal, 0.75f) << "the larger input wins the merge";
  EXPECT_TRUE(ride.rig.hub.rearBrakeOn);
  ride.rig.seconds(1.0);
  EXPECT_FALSE(ride.rig.hub.rearBrakeOn);
  ASSERT_GE(ride.report.size(), 4u);
  const std::regex line(
      R"(t=(\d+) speed=\d+\.\d km/h pos=\(-?\d+\.\d\d,-?\d+\.\d\d,-?\d+\.\d\d\) crashed=[01] reverse=[01] air=[01])");
  for (std::size_t i = 0; i < ride.report.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(ride.report[i], m, line)) << ride.report[i];
    // Line i must report second i, so a skipped or doubled second fails here.
    EXPECT_EQ(std::stoi(m[1]), static_cast<int>(i));
  }
}

// Every step's pose, bit for bit.
std::vector<std::uint32_t> trajectory(const std::string& script) {
  // Seeded before the rig is built, so that each run draws the same random numbers from its first
  // step.
  Random::seed(7);
  ScriptedRide ride(script);
  std::vector<std::uint32_t> bits;
  for (int i = 0; i < 600; ++i) {
    ride.rig.steps(1);
    glm::vec3 p = ride.rig.rb.position();
    glm::quat q = ride.rig.rb.rotation();
    // Compared as bits there is no tolerance: even 0.0 and -0.0 differ. Each step adds seven
    // words, 4200 for the ride.
    for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) bits.push_back(std::bit_cast<std::uint32_t>(f));
  }
  return bits;
}

TEST(DriveScriptRide, TheSameScriptRidesTheSameTrajectory) {
  const std::string script = "0 Vertical 1\n3 Horizontal 0.3\n5 Horizontal -0.3\n7 X 1\n8 Vertical -1\n";
  std::vector<std::uint32_t> first = trajectory(script);
  std::vector<std::uint32_t> second = trajectory(script);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second) << "two runs of one script differ";
  EXPECT_FALSE(first == trajectory("0 Vertical 0.8993\n")) << "a different script rides differently";
}

// `freewheel --drive`, run as a program.
struct ProgramRun {
  // Stays -1 when the program did not exit by itself, for example when a signal ended it.
  int status = -1;
  std::string out, err;
};

ProgramRun runDrive(const std::string& script, const std::string& extra = "") {
  TempDir dir;
  std::filesystem::path file = dir.path() / "ride.txt";
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // program starts.
  std::ofstream(file) << script;
  std::string command = std::string(FW_BINARY_DIR) + "/freewheel --headless --scene TestTrack --data-dir " +
                        (dir.path() / "data").string() + " --drive " + file.string() + " " + extra + " >" +
                        (dir.path() / "out").string() + " 2>" + (dir.path() / "err").string();
  ProgramRun r;
  int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, which has to be unpacked from it.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto read = [](const std::filesystem::path& p) {
    std::stringstream s;
    // An empty file sets the stream's fail bit here, but str() still returns an empty string,
    // which the bad-script test relies on.
    s << std::ifstream(p).rdbuf();
    return s.str();
  };
  r.out = read(dir.path() / "out");
  r.err = read(dir.path() / "err");
  return r;
}

TEST(DriveScriptRide, AGameHeldStillEndsTheReplayInsteadOfHoldingItForEver) {
  // The last event is at 20 s, far beyond the one second ridden, so the quit cannot come from the
  // script's ordinary end.
  ScriptedRide ride("0 Vertical 1\n20 Vertical 0\n");
  ride.driver->quitAtEnd = true;
  ride.rig.seconds(1.0);
  Time::setTimeScale(0.0f);  // an end panel, a pause, a welcome card
  double held = 0.0;         // real seconds of the held frames
  // The ten-second cap makes a replay that never quits fail the test instead of hanging it.
  while (!ride.rig.t.world().quitRequested() && held < 10.0) {
    ride.rig.t.frame();
    // Scaled time stands still at scale 0, so only the unscaled delta can measure the wait.
    held += static_cast<double>(Time::unscaledDeltaTime());
  }
  // The scale is global and would otherwise carry over into later tests in the same process.
  Time::setTimeScale(1.0f);
  EXPECT_TRUE(ride.rig.t.world().quitRequested());
  EXPECT_NEAR(held, DriveScript::kHeldSeconds, 0.05) << "after about three held seconds";
  EXPECT_TRUE(ride.rig.t.log.contains("the replay stops here", "DRIVE"));
}

TEST(DriveMode, ReplaysTheScriptAndQuitsTwoSecondsAfterItsLastEvent) {
  ProgramRun r = runDrive("0 Vertical 1\n3 Vertical 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> report;
  for (std::string l; std::getline(lines, l);) report.push_back(l);
  // The last event at 3 s plus two seconds ends the replay at 5 s, and both end seconds are
  // reported: six lines.
  ASSERT_EQ(report.size(), 6u) << r.out;  // t=0 .. t=5
  EXPECT_EQ(report.front().rfind("t=0 speed=0.0 km/h", 0), 0u) << report.front();
  EXPECT_EQ(report.back().rfind("t=5 ", 0), 0u) << report.back();
  EXPECT_EQ(report[3].find("speed=0.0"), std::string::npos) << "it rode: " << report[3];
}

TEST(DriveMode, ABadScriptLineIsABadCommandLine) {
  ProgramRun r = runDrive("0 Vertical 1\n2 Pedal 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2: unknown input \"Pedal\""), std::string::npos) << r.err;
  // The script is refused before the ride starts, so not even the t=0 line is printed.
  EXPECT_TRUE(r.out.empty());
}

}  // namespace
}  // namespace fw::test
