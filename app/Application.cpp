#include "app/Application.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>
#include <utility>

#include "ads/AdsDataManager.h"
#include "app/BuildList.h"
#include "app/ComponentRegistration.h"
#include "app/EngineSystems.h"
#include "autopilot/Autopilot.h"
#include "bike/DriveScript.h"
#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StopRequest.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "frontend/ControlBindings.h"
#include "frontend/SettingChoice.h"
#include "frontend/TestModeSwitch.h"
#include "frontend/WindowSizeChoice.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelFile.h"
#include "ride/ReplayDriver.h"
#include "ride/ReplayStore.h"
#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/remotesettings/RemoteSettings.h"
#include "services/AnalyticsSender.h"

namespace fw {

namespace {

// Frames that nothing else paces (headless, or no vsync) are held to this
// rate, so an idle game does not spin a core. --fixed-dt runs are not held:
// they run as fast as they can.
constexpr double kUnpacedFrameSeconds = 1.0 / 60.0;

// The scene a run without --scene starts in: build index 0, "Splash", which
// shows the title for a moment and loads the menu (build index 1).
constexpr const char* kDefaultStartScene = "Splash";
// The remote settings shipped with the game, below content/.
constexpr const char* kShippedRemoteSettings = "remote/settings.json";
// The scene --ride starts in.
constexpr const char* kRideScene = "GamePlay";
// The scene and level set of the time trials (--ride 3 N).
constexpr const char* kTrialScene = "TimeTrial";
constexpr const char* kTrialSet = "TimeTrial";
// Levels in each of the two sets, for --cycle.
constexpr int kLevelsPerSet = 15;

using Clock = std::chrono::steady_clock;

// Taken while the executable's statics are initialised, before main.
const Clock::time_point gProgramStart = Clock::now();

double msSince(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

}  // namespace

Clock::time_point Application::programStart() { return gProgramStart; }

Application::Application(AppOptions options) : options_(std::move(options)) {}

Application::~Application() {
  // The upload ends first (a request in flight is aborted); what it did not
  // send stays queued for the next start.
  AnalyticsLog::instance().stopUpload();
  // Scene first (its hooks may still read input and write preferences),
  // then the store.
  world_.reset();
  if (PrefStore::current() == prefs_.get()) PrefStore::setCurrent(nullptr);
  prefs_.reset();
  if (!replayData_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(replayData_, ec);
  }
}

int Application::main(int argc, char** argv) {
  AppOptions::ParseResult parsed = AppOptions::parse(argc, argv);
  if (!parsed.ok()) {
    std::cerr << "freewheel: " << parsed.error << "\n" << AppOptions::usageLine() << "\n";
    return AppOptions::kExitUsage;
  }
  if (parsed.options.help) {
    std::cout << AppOptions::helpText();
    return AppOptions::kExitOk;
  }
  try {
    Application app(std::move(parsed.options));
    return app.run();
  } catch (const std::exception& e) {
    std::cerr << "freewheel: fatal error: " << e.what() << "\n";
    return AppOptions::kExitStartupError;
  }
}

int Application::fail(const std::string& message) const {
  std::cerr << "freewheel: " << message << "\n";
  return AppOptions::kExitStartupError;
}

int Application::run() {
  // SIGINT/SIGTERM: start-up steps and the loop turn the request into a
  // clean stop, so a stopped run still tears its scene down and closes the store.
  StopRequest::install();

  if (int status = startUp(); status >= 0) return status;
  runFrames();
  frameStats_.close();
  Log::info("APP", str("Freewheel stopped after ", framesRun_, " frames"));

  if (!options_.screenshot.empty() && (platform_ == nullptr || platform_->screenshotsWritten() == 0)) {
    std::string why = platform_ != nullptr && !platform_->lastScreenshotError().empty()
                          ? platform_->lastScreenshotError()
                          : str("the game quit after ", framesRun_, " of ", *options_.frames, " frames");
    return fail(str("screenshot not saved: ", why));
  }
  if (!options_.replay.empty()) return replayStatus();
  if (options_.autopilot) {
    if (!rideStatus_) {
      std::cerr << "freewheel: the ride stopped before the autopilot saw its ending\n";
      return AppOptions::kExitRideError;
    }
    return *rideStatus_;
  }
  return AppOptions::kExitOk;
}

int Application::startUp() {
  // Start-up steps' times, logged at debug level: what the first frame waits for.
  Clock::time_point step = Clock::now();
  auto stepDone = [&step](const char* what) {
    Log::debug("APP", str("start-up: ", what, " took ", msSince(step), " ms"));
    step = Clock::now();
    return StopRequest::requested();
  };
  // A terminate request during start-up ends it after the step that saw it.
  auto stopped = [](const char* during) {
    Log::info("APP",
              str("start-up stopped by ", StopRequest::signal() == SIGINT ? "SIGINT" : "SIGTERM", " during ", during));
    return AppOptions::kExitOk;
  };
  // A drive script is read first: a bad one is a bad command line.
  std::vector<DriveEvent> driveEvents;
  if (!options_.driveScript.empty()) {
    DriveScript::ParseResult script = DriveScript::load(options_.driveScript);
    if (!script.ok()) {
      std::cerr << "freewheel: drive script " << options_.driveScript.string() << ": " << script.error << "\n";
      return AppOptions::kExitUsage;
    }
    driveEvents = std::move(script.events);
    // A replay runs on the clock of its script: fixed frames, not held to real time.
    if (!options_.fixedDt) options_.fixedDt = 1.0 / 60.0;
  }
  if (!options_.replay.empty()) {
    if (int status = loadReplay(); status >= 0) return status;
  }
  // A headless autopilot ride runs as fast as it computes, on 60 fps frames.
  if (options_.autopilot && options_.headless && !options_.fixedDt) options_.fixedDt = 1.0 / 60.0;

  // A --ride level must ride as asked: the in-game start would ride the
  // nearest level instead, and a level author checking a new file would read
  // a neighbour's outcome as the new level's.
  if (options_.ride) {
    const std::string set = rideSetName(options_.ride->mode);
    const std::filesystem::path file = LevelCatalogue::levelFile(set, options_.ride->level);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      std::cerr << "freewheel: cannot ride " << set << " level " << options_.ride->level << ": no level file "
                << file.string() << "\n";
      return AppOptions::kExitUsage;
    }
    LevelFile::Result level = LevelFile::load(file);
    if (!level.ok()) {
      std::cerr << "freewheel: cannot ride " << set << " level " << options_.ride->level << ": " << level.error << "\n";
      return AppOptions::kExitUsage;
    }
  }

  std::filesystem::path dataDir = replayData_.empty() ? options_.dataDirectory() : replayData_;
  Log::info("APP", str("Freewheel starting, data in ", dataDir.string()));
  prefs_ = PrefStore::open(dataDir);
  PrefStore::setCurrent(prefs_.get());
  if (options_.ride) {
    // What the level screen stores before it loads the ride.
    Prefs::setInt(PrefKeys::kMode, options_.ride->mode);
    Prefs::setString(PrefKeys::kGameMode, options_.ride->mode == 1 ? "SeaTracks" : "FunMode");
    Prefs::setInt(PrefKeys::kLevel, options_.ride->level);
    if (options_.bicycle) Prefs::setInt(PrefKeys::kPlayer, *options_.bicycle);
    if (options_.ride->mode == AppOptions::kTrialMode) storeTrialChoice();
  }
  if (replay_) {
    // The replay's choices, as the level screen (or the trial screen) stores them.
    RideRecorder::storeRideChoices(*replay_);
  }

  std::uint64_t seed = 0;
  if (options_.seed) {
    seed = *options_.seed;
  } else {
    std::random_device device;
    seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }
  Random::seed(seed);
  Log::debug("APP", str("random seed ", seed, options_.seed ? " (--seed)" : " (from the system)"));

  if (!options_.frameStats.empty()) {
    std::string why;
    if (!frameStats_.open(options_.frameStats, gProgramStart, why)) return fail(str("cannot start: ", why));
  }
  if (stepDone("preferences and options")) return stopped("preferences and options");

  registerComponents();
  // The menu's test mode (every level open, every bicycle owned) follows the
  // ad record's gameTestMode; no record, no test mode.
  TestModeSwitch::setSource([] {
    const AdsDataManager* record = AdsDataManager::Instance();
    return record != nullptr && record->gameTestMode;
  });
  if (stepDone("component registration")) return stopped("component registration");

  std::filesystem::path bindings = Content::path("input.json");
  InputConfig::LoadResult config = InputConfig::load(bindings.string());
  if (!config.ok()) return fail(str("cannot start: ", config.error));
  if (stepDone("input bindings")) return stopped("input bindings");

  std::unique_ptr<SdlPlatform> platform;
  if (!options_.headless) {
    std::string why;
    bool noDisplay = false;
    SdlPlatformSettings settings;
    // A replay paces its own frames (its speed runs up to 4x).
    settings.vsync = Prefs::getInt(PrefKeys::kVsync, 1) != 0;
    if (const std::optional<glm::ivec2> size = WindowSizeChoice::parse(Prefs::getString(PrefKeys::kWindowSize, ""))) {
      settings.width = size->x;
      settings.height = size->y;
    }
    if (replay_) settings.vsync = false;
    // The display choice of the settings screen, kept across starts.
    settings.fullscreen = Prefs::getInt(PrefKeys::kFullscreen, 0) != 0;
    platform = SdlPlatform::create(settings, why, &noDisplay);
    if (!platform && noDisplay) {
      Log::debug("APP", why);
      std::cerr << kNoDisplayMessage << "\n";
      return AppOptions::kExitStartupError;
    }
    if (!platform) return fail(str("cannot open the game window: ", why));
    if (stepDone("window and GL context")) return stopped("window and GL context");
  }

  world_ = std::make_unique<World>();
  auto* inputSystem = static_cast<InputSystem*>(
      world_->addSystem(std::make_unique<InputSystem>(std::move(*config.config), platform.get())));
  // The player's own bindings of the ride's buttons, over input.json.
  ControlBindings::applyStored(inputSystem->input());
  if (platform) platform_ = static_cast<SdlPlatform*>(world_->addSystem(std::move(platform)));
  // Input and the window come first: every later system's frame step sees
  // this frame's input, and a renderer finds the window to draw into.
  installEngineSystems(*world_, EngineSystemsOptions{options_.headless});
  addRideRecorder(dataDir);
  // The picture quality of the settings screen, over the renderer's defaults.
  SettingChoice::apply(world_.get(), PrefKeys::kQuality, Prefs::getInt(PrefKeys::kQuality, 0));
  // Nobody sees a headless run: no camera passes.
  if (options_.headless) {
    if (Renderer* renderer = Renderer::of(world_.get())) renderer->setHeadlessPasses(false);
  }
  if (stepDone("engine systems")) return stopped("engine systems");
  // Before the start scene: its panels may send events as they appear.
  startAnalytics(dataDir);
  if (stepDone("analytics queue")) return stopped("analytics queue");

  SceneManager& scenes = world_->scenes();
  scenes.setBuildList(BuildList::scenes());
  bool loaded = options_.ride                 ? scenes.loadScene(rideScene())
                : replay_                     ? scenes.loadScene(RideRecorder::sceneOf(*replay_))
                : options_.sceneIndex         ? scenes.loadScene(*options_.sceneIndex)
                : !options_.sceneName.empty() ? scenes.loadScene(options_.sceneName)
                                              : scenes.loadScene(kDefaultStartScene);
  if (StopRequest::requested()) return stopped("the start scene's load");
  if (!loaded) return fail(str("cannot start: ", scenes.lastError()));
  // Swap the start scene in now, so the first frame already runs it.
  scenes.endOfFrame();
  if (stepDone("start scene")) return stopped("the start scene's activation");
  startRemoteSettings(dataDir);
  if (replay_ && replay_->assisted) {
    // Where the recording's scripted rider was made, so it updates in the same place.
    world_->createObject("ReplayDriver")->addComponent<ReplayDriver>();
  }
  if (!options_.driveScript.empty()) {
    GameObject* driver = world_->createObject("DriveScript");
    driver->addComponent<DriveScript>()->setEvents(std::move(driveEvents));
  }
  if (options_.autopilot) {
    // The caches fill over the first ride, or over the first pass of all levels.
    soak_.emplace(options_.repeat, options_.cycleLevels ? 2 * kLevelsPerSet : 1);
    startAutopilot();
  }
  return -1;
}

void Application::startRemoteSettings(const std::filesystem::path& dataDir) {
  // The remote settings load on a worker; their report reaches the start
  // scene's listener in a later frame, so the first frame never waits. The
  // operator points FREEWHEEL_REMOTE_SETTINGS at a file or an http(s)
  // address; the shipped document needs no network.
  const char* env = std::getenv("FREEWHEEL_REMOTE_SETTINGS");
  const std::string source =
      env != nullptr && *env != '\0' ? std::string(env) : Content::path(kShippedRemoteSettings).string();
  RemoteSettings::instance().fetch(source, dataDir / RemoteSettings::kCacheFileName);
}

void Application::startAnalytics(const std::filesystem::path& dataDir) {
  // Every event is queued in the data folder; it leaves the device only when
  // the operator names a collector in FREEWHEEL_ANALYTICS_URL and only while
  // the stored consent ("Privacy") is 1: any other value counts as no.
  AnalyticsLog::instance().setFolder(dataDir);
  const char* env = std::getenv("FREEWHEEL_ANALYTICS_URL");
  if (env == nullptr || *env == '\0') return;
  AnalyticsUploader::Settings settings;
  settings.url = env;
  AnalyticsLog::instance().startUpload(std::move(settings), &AnalyticsSender::consentGiven);
}

void Application::startAutopilot() {
  soak_->rideStarting(RideSoak::sample(*world_));
  Autopilot* pilot = world_->createObject("Autopilot")->addComponent<Autopilot>();
  pilot->holdUpOnly = options_.holdUpOnly;
  pilot->onFinished = [this](const Autopilot::Result& r) {
    std::cout << Autopilot::resultLine(r) << std::endl;
    const int status = r.outcome == "Complete" ? AppOptions::kExitRideComplete
                       : r.outcome == "Fail"   ? AppOptions::kExitRideFailed
                                               : AppOptions::kExitRideError;
    soak_->rideEnded(status);
    rideStatus_ = soak_->exitStatus();
    if (!soak_->anotherRide()) {
      if (options_.repeat > 1) std::cout << soak_->summaryLine() << std::endl;
      world_->requestQuit();
      return;
    }
    if (options_.cycleLevels) storeNextLevel();
    // As Retry does: the ride scene again, from its file. The autopilot (an
    // object of the old scene) goes with it; a new one starts once the new
    // scene is in, at the end of this frame.
    if (!world_->scenes().loadScene(rideScene())) {
      std::cerr << "freewheel: the ride scene did not reload: " << world_->scenes().lastError() << "\n";
      rideStatus_ = AppOptions::kExitRideError;
      world_->requestQuit();
      return;
    }
    autopilotDue_ = true;
  };
}

// ---------------------------------------------------------------- time trials

std::string Application::rideSetName(int mode) {
  return mode == 1 ? "SeaTracks" : mode == AppOptions::kTrialMode ? kTrialSet : "FunMode";
}

std::string Application::rideScene() const {
  return options_.ride && options_.ride->mode == AppOptions::kTrialMode ? kTrialScene : kRideScene;
}

void Application::storeTrialChoice() {
  // What the trial level screen and the bicycle screen store: the 0-based
  // trial and the bicycle the trial's controller rides.
  Prefs::setString(PrefKeys::kGameMode, kTrialSet);
  Prefs::setInt(PrefKeys::kCurrentLevel, options_.ride->level - 1);
  if (options_.bicycle) Prefs::setInt(PrefKeys::kSelectedCar, *options_.bicycle);
}

void Application::storeNextLevel() {
  // SeaTracks 1..15 (mode 1), then FunMode 1..15 (mode 2), then round again.
  int mode = Prefs::getInt(PrefKeys::kMode) == 1 ? 1 : 2;
  int level = Prefs::getInt(PrefKeys::kLevel) + 1;
  if (level > kLevelsPerSet) {
    level = 1;
    mode = mode == 1 ? 2 : 1;
  }
  Prefs::setInt(PrefKeys::kMode, mode);
  Prefs::setString(PrefKeys::kGameMode, mode == 1 ? "SeaTracks" : "FunMode");
  Prefs::setInt(PrefKeys::kLevel, level);
}

void Application::requestFrameDump() {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%05llu.png", static_cast<unsigned long long>(framesRun_ + 1));
  std::error_code ec;
  std::filesystem::create_directories(options_.dumpFramesDir, ec);
  platform_->requestScreenshot(options_.dumpFramesDir / name);
}

void Application::runFrames() {
  Clock::time_point previous = Clock::now();
  for (;;) {
    // Vsync can be switched on the settings screen.
    const bool paced = options_.fixedDt || replay_ || (platform_ != nullptr && platform_->vsync());
    if (StopRequest::requested()) world_->requestQuit();
    if (world_->quitRequested()) break;
    if (options_.frames && framesRun_ >= *options_.frames) break;

    Clock::time_point frameStart = Clock::now();
    if (replay_ && !paceReplay()) break;
    double dt = options_.fixedDt ? *options_.fixedDt : std::chrono::duration<double>(frameStart - previous).count();
    previous = frameStart;
    if (replay_) dt = replayFrameDelta();
    // A ride watched from the level screen runs on its recording's frame times too.
    if (!replay_ && recorder_ != nullptr && recorder_->watching() && recorder_->rideOn() && recorder_->framesLeft()) {
      paceRecording();
      dt = recorder_->nextFrameDelta();
    }
    if (recorder_ != nullptr) recorder_->noteFrameDelta(dt);
    bool lastFrame = options_.frames && framesRun_ + 1 == *options_.frames;
    if (lastFrame && platform_ != nullptr && !options_.screenshot.empty()) {
      platform_->requestScreenshot(options_.screenshot);
    }
    if (platform_ != nullptr && !options_.dumpFramesDir.empty()) requestFrameDump();

    world_->frame(dt);
    ++framesRun_;
    if (autopilotDue_) {
      autopilotDue_ = false;
      startAutopilot();
    }
    const Clock::time_point frameEnd = Clock::now();
    const double swap = platform_ != nullptr && platform_->presentedFrames() > 0 ? platform_->lastSwapSeconds() : 0.0;
    frameStats_.add(framesRun_, frameEnd, std::chrono::duration<double>(frameEnd - frameStart).count(), swap,
                    &world_->frameTimers());
    if (platform_ != nullptr && platform_->presentedFrames() == 1 && !firstPresentLogged_) {
      firstPresentLogged_ = true;
      Log::info("APP",
                str("first frame presented ",
                    std::chrono::duration<double, std::milli>(frameEnd - gProgramStart).count(), " ms after start"));
    }

    if (!paced) {
      std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(kUnpacedFrameSeconds)));
    }
  }
}

}  // namespace fw

namespace fw {

// ---- Replays ----

int Application::loadReplay() {
  ReplayFile::LoadResult read = ReplayFile::load(options_.replay);
  if (!read.ok()) {
    std::cerr << "freewheel: replay " << options_.replay.string() << " refused: " << read.error << "\n";
    return AppOptions::kExitStartupError;
  }
  replay_ = std::move(read.replay);
  // A watched ride must not pay its coins or move its best time again: it
  // rides with a data folder of its own.
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "freewheel-replay-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return fail("cannot make a data folder for the replay");
  replayData_ = pattern;
  return -1;
}

void Application::addRideRecorder(const std::filesystem::path& dataDir) {
  std::unique_ptr<RideRecorder> recorder =
      replay_ ? std::make_unique<RideRecorder>(*replay_)
              : std::make_unique<RideRecorder>(options_.noRecord ? std::filesystem::path{}
                                                                 : dataDir / ReplayStore::kFolder);
  recorder->setAssisted(options_.autopilot || !options_.driveScript.empty());
  recorder->setGhostFile(options_.ghost);
  recorder_ = static_cast<RideRecorder*>(world_->addSystem(std::move(recorder)));
}

double Application::replayFrameDelta() {
  if (recorder_->framesLeft()) return recorder_->nextFrameDelta();
  // After the recording: the ending panel on real frames for a moment.
  if (options_.headless) {
    world_->requestQuit();
    return 1.0 / 60.0;
  }
  const double now = std::chrono::duration<double>(Clock::now() - gProgramStart).count();
  if (replayDoneAt_ < 0.0) replayDoneAt_ = now;
  if (now - replayDoneAt_ > 4.0) world_->requestQuit();
  return 1.0 / 60.0;
}

bool Application::paceReplay() {
  if (options_.headless) {
    // A verify stops at the ride's ending, as the recording did.
    if (recorder_->verdict().finished) world_->requestQuit();
    return !world_->quitRequested();
  }
  constexpr double kSpeeds[] = {0.25, 0.5, 1.0, 2.0, 4.0};
  auto readKeys = [this, &kSpeeds]() {
    if (Input::getKeyDown("escape")) return false;
    if (Input::getKeyDown("tab")) replayPaused_ = !replayPaused_;
    int at = 0;
    while (at < 4 && kSpeeds[at] < replaySpeed_) ++at;
    if (Input::getKeyDown("-") || Input::getKeyDown("keypad -")) at = std::max(0, at - 1);
    if (Input::getKeyDown("=") || Input::getKeyDown("keypad +")) at = std::min(4, at + 1);
    if (kSpeeds[at] != replaySpeed_) {
      replaySpeed_ = kSpeeds[at];
      recorder_->setViewerSpeed(replaySpeed_);
      Log::info("REPLAY", str("speed ", replaySpeed_, "x"));
    }
    return true;
  };
  if (!readKeys()) return false;
  InputSystem* input = world_->system<InputSystem>();
  while (replayPaused_ && input != nullptr) {
    // Paused: only the window's events, so the ride stands still.
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    input->beginFrame(*world_, 0.0f);
    if (StopRequest::requested() || world_->quitRequested() || !readKeys()) return false;
    replayDue_ = Clock::now();
  }
  paceRecording();
  return true;
}

void Application::paceRecording() {
  // The frame shows when the ride's time, at this speed, reaches it.
  const Clock::time_point now = Clock::now();
  if (replayDue_ == Clock::time_point{} || now - replayDue_ > std::chrono::milliseconds(250)) replayDue_ = now;
  std::this_thread::sleep_until(replayDue_);
  replayDue_ += std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(recorder_->nextFrameDelta() / replaySpeed_));
}

int Application::replayStatus() const {
  if (!options_.verify) return AppOptions::kExitOk;
  const RideRecorder::Verdict& v = recorder_->verdict();
  const ReplayFile& r = *recorder_->replay();
  if (v.finished && v.matches) {
    std::cout << "replay: verified mode=" << r.mode << " level=" << r.level << " outcome=" << r.outcome
              << " time=" << r.time << " coins=" << r.coins << " frames=" << r.frames.size()
              << " positions=" << r.samples.size();
    // A time trial's outcome depends on the respawns it took too.
    if (r.isTrial()) std::cout << " respawns=" << r.respawns();
    std::cout << std::endl;
    return AppOptions::kExitOk;
  }
  std::cout << "replay: differs from its recording (mode=" << r.mode << " level=" << r.level << ")" << std::endl;
  if (!v.finished) std::cout << "  the run stopped after " << recorder_->playedFrames() << " frames" << std::endl;
  for (const std::string& d : v.differences) std::cout << "  " << d << std::endl;
  return AppOptions::kExitRideFailed;
}

}  // namespace fw
