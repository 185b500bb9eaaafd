#pragma once
// The freewheel program: start-up, the frame loop and shut-down.
//
// Start-up, in order: the --drive script (a bad one exits with status 2);
// the data folder and the preference store (with the choices of --ride
// stored in it); the random seed; component
// registration; the input bindings (content/input.json); the window unless
// headless; the World with the input system, the window and the engine
// systems (app/EngineSystems.h); the build list and the start scene ("GamePlay"
// for --ride), the scripted rider of --drive and the --frame-stats file. Any
// fault there ends the program with exit status 1 and one line on stderr that
// names it. Then frames run until
// --frames are done or the world requests quit (window closed, Ctrl-C, a
// quit command, the end of a drive script). The first presented frame is
// logged with its time since the program started (the cold start); the
// start-up steps' times are logged at debug level (FREEWHEEL_LOG=debug).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/FrameStats.h"
#include "app/RideSoak.h"
#include "ride/ReplayFile.h"
#include "ride/RideRecorder.h"

namespace fw {

class PrefStore;
class SdlPlatform;
class World;

class Application {
 public:
  // Message for a desktop run where no window can be opened.
  static constexpr const char* kNoDisplayMessage = "freewheel: no display found (set DISPLAY, or run with --headless)";

  explicit Application(AppOptions options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Parses the command line (usage errors: 2, --help: 0), then runs.
  static int main(int argc, char** argv);

  // Starts, runs the frames and shuts down; answers the exit status.
  int run();

  std::uint64_t framesRun() const { return framesRun_; }

  // The steady clock when the program started (static initialisation of
  // the executable, before main).
  static std::chrono::steady_clock::time_point programStart();

 private:
  // -1 when everything started, else the exit status.
  int startUp();
  void runFrames();
  // --dump-frames: asks the platform to save the frame about to be drawn.
  void requestFrameDump();
  // Puts an autopilot on the ride scene now running; its end starts the
  // next ride of --repeat or quits.
  // Starts loading the remote settings.
  void startRemoteSettings(const std::filesystem::path& dataDir);
  // Opens the analytics queue in the data folder and, with a collector
  // address in FREEWHEEL_ANALYTICS_URL, starts its upload.
  void startAnalytics(const std::filesystem::path& dataDir);
  void startAutopilot();
  // --cycle: the level after the stored one, through both sets.
  void storeNextLevel();
  // The level set of a --ride mode ("SeaTracks", "TimeTrial", "FunMode").
  static std::string rideSetName(int mode);
  // The scene a --ride starts and reloads: "TimeTrial" for mode 3, else "GamePlay".
  std::string rideScene() const;
  // A --ride 3 N: the trial and the bicycle stored as the trial screens store them.
  void storeTrialChoice();
  int fail(const std::string& message) const;

  AppOptions options_;
  // Declared before the world: the world's teardown (onDestroy hooks) may
  // still write preferences.
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<World> world_;
  SdlPlatform* platform_ = nullptr;  // owned by world_; null when headless
  std::uint64_t framesRun_ = 0;
  FrameStats frameStats_;  // open with --frame-stats
  bool firstPresentLogged_ = false;
  std::optional<int> rideStatus_;  // the exit status an autopilot ride reported
  std::optional<RideSoak> soak_;   // the autopilot's rides (one unless --repeat)
  bool autopilotDue_ = false;      // a reloaded ride scene waits for its autopilot

  // ---- Replays (ride/RideRecorder.h) ----
  // --replay: reads the file into replay_ and stores its ride's choices in a
  // data folder of its own; -1 when it plays, else the exit status.
  int loadReplay();
  // The recorder: records every ride, or plays replay_.
  void addRideRecorder(const std::filesystem::path& dataDir);
  // The real seconds of the coming frame while a replay plays.
  double replayFrameDelta();
  // In the window: holds the frame to the replay's speed, and reads the
  // viewer's keys (Tab pause, - / + speed, Esc end). False to quit.
  bool paceReplay();
  // Holds the coming recorded frame until its time (at replaySpeed_) is due.
  void paceRecording();
  // --verify's report and exit status.
  int replayStatus() const;
  std::optional<ReplayFile> replay_;
  std::filesystem::path replayData_;  // the replay's own data folder, removed at the end
  RideRecorder* recorder_ = nullptr;  // owned by world_
  double replaySpeed_ = 1.0;
  bool replayPaused_ = false;
  double replayDoneAt_ = -1.0;  // real seconds of the program when the recording ran out
  std::chrono::steady_clock::time_point replayDue_{};
};

}  // namespace fw
