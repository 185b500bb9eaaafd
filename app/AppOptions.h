#pragma once
// The command line of the freewheel program.
//
//   freewheel [--help] [--headless] [--frames N] [--scene NAME|INDEX]
//             [--data-dir DIR] [--seed N] [--fixed-dt S] [--screenshot FILE]
//             [--drive SCRIPT] [--ride MODE LEVEL] [--bicycle N] [--autopilot]
//             [--repeat N] [--cycle] [--frame-stats FILE] [--replay FILE]
//             [--verify] [--ghost FILE] [--no-record]
//
// Values are given as `--opt value` or `--opt=value`. Options are one table in
// AppOptions.cpp (name, value names, help, a parser for the values); a new
// option is one more row there and a field here.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class AppOptions {
 public:
  // Process exit codes.
  static constexpr int kExitOk = 0;
  static constexpr int kExitStartupError = 1;  // bad data, no display, scene that does not build
  static constexpr int kExitUsage = 2;         // bad command line
  // With --autopilot: the ride's outcome (an autopilot that cannot ride exits 2).
  static constexpr int kExitRideComplete = 0;
  static constexpr int kExitRideFailed = 1;
  static constexpr int kExitRideError = 2;

  struct ParseResult;

  // `args` excludes the program name.
  static ParseResult parse(const std::vector<std::string>& args);
  static ParseResult parse(int argc, const char* const* argv);

  // "usage: freewheel [--help] ..." (one line, no newline).
  static std::string usageLine();
  // The usage line and one line per option, for --help.
  static std::string helpText();

  // The data folder: --data-dir, else $FREEWHEEL_DATA_DIR, else the
  // platform's default ($XDG_DATA_HOME/freewheel or ~/.local/share/freewheel).
  std::filesystem::path dataDirectory() const;

  bool help = false;
  bool headless = false;                // no window, null devices
  std::optional<std::uint64_t> frames;  // run this many frames, then quit (≥ 1)
  std::optional<int> sceneIndex;        // --scene given as an integer: a build index
  std::string sceneName;                // --scene given as a name
  std::filesystem::path dataDir;        // empty: not given
  std::optional<std::uint64_t> seed;
  std::optional<double> fixedDt;     // real seconds per frame, 0 < S ≤ 1
  std::filesystem::path screenshot;  // empty: none
  // Every frame saved as a PNG into this folder (frame_00001.png from the
  // first frame on), for making videos of the game; empty: none.
  std::filesystem::path dumpFramesDir;
  // A scripted rider (bike/DriveScript.h) that replays SCRIPT and reports the
  // bicycle once per game second; empty: none.
  std::filesystem::path driveScript;
  // A ride chosen as the front end would choose it: "Mode" = mode, "GameMode"
  // ("SeaTracks" for mode 1, else "FunMode") and "Level" = level (1..15) are
  // stored, then the program starts in "GamePlay". Not with --scene.
  // Mode 3 rides time trial `level` (1..kTrials) in "TimeTrial", stored as
  // "CurrentLevel" = level - 1 as the trial level screen stores it.
  static constexpr int kTrialMode = 3;
  static constexpr int kTrials = 40;
  struct Ride {
    int mode = 0;
    int level = 1;
  };
  std::optional<Ride> ride;
  // With --ride: the bicycle to ride, from 0 in the ride's bicycle list,
  // stored as "Player" as the bicycle screen stores it. A number the ride has
  // no bicycle for is the ride's configuration error (it takes the nearest).
  std::optional<int> bicycle;
  // With --ride: the autopilot (autopilot/Autopilot.h) rides, the program prints
  // its one result line and exits with the outcome.
  bool autopilot = false;
  // With --autopilot: the rider only holds Up (pedal) from the start, as a
  // player who never steers, brakes or hops (--hold-up).
  bool holdUpOnly = false;
  // With --autopilot: rides in one process (a soak); between rides the ride
  // scene is reloaded as Retry reloads it. With cycleLevels each ride after
  // the first takes the next level (SeaTracks 1..15, FunMode 1..15, round).
  static constexpr std::uint64_t kMaxRepeat = 1000000;
  std::uint64_t repeat = 1;
  bool cycleLevels = false;
  // Per-frame timings written as CSV (app/FrameStats.h); empty: none.
  std::filesystem::path frameStats;
  // A recorded ride (ride/ReplayFile.h) to play; empty: none. With verify
  // (headless only) it is ridden again and checked against its recording.
  std::filesystem::path replay;
  bool verify = false;
  // Rides race the ghost of this replay; empty: the level's best ride.
  std::filesystem::path ghost;
  // Rides keep no replays.
  bool noRecord = false;
};

struct AppOptions::ParseResult {
  AppOptions options;
  // Empty when the command line is good; otherwise one line naming the fault.
  std::string error;
  bool ok() const { return error.empty(); }
  // What the program does before doing anything else: -1 run, else exit with it.
  int exitCode() const { return !ok() ? kExitUsage : (options.help ? kExitOk : -1); }
};

}  // namespace fw
