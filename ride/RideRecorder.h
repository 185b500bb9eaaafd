#pragma once
// Records every ride into a replay, or plays one back (`freewheel --replay`).
//
// A platform system of the game, added after the engine's own systems, so
// its beginFrame sees this frame's input and events. A ride is the life of
// one "GamePlay" or "TimeTrial" scene's input hub: a ride starts when a new hub is there
// (at the end of the frame that brought the scene in, or at the first frame
// when the program started in it) and ends with the GameManager's ending,
// a scene change or the program's end.
//
// At a ride's start the random generator is seeded afresh (from itself, so a
// --seed run stays the same run) and the seed and the world's game clock are
// kept. Then, per frame:
//   recording: the frame's real seconds and time scale, what the input layer
//     answers for every name of input.json, the hub's touch record (at
//     beginFrame) and its assist record (at endFrame, after a scripted rider
//     wrote it); the bicycle's position once per game second;
//   playing: the same clock and seed are put back at the start, and each
//     frame's time scale, input names and touch record are set at beginFrame
//     in place of the devices (the input layer's hardware fallback is off);
//     ReplayDriver writes the assist record where the scripted rider did.
// A time trial also records the offers its panels granted (respawns, extra
// time) at their frame (noteEvent); a playback grants them again there
// (ReplayEvents). A recorded ride also races a ghost (GhostRider) of the level's best ride.
// At the ending a recording is saved through ReplayStore (unless saving is
// off); a ride left before its ending is saved as "Abandoned". A playback
// compares outcome, time, coins and every position sample with the
// recording and keeps the verdict; an abandoned one must reach its last
// frame without an ending, every position matching.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/prefs/PrefStore.h"
#include "ride/ReplayFile.h"

namespace fw {

class GameController;
class bicycle_code;
class GameManager;
class World;
class controlHub;

class RideRecorder : public WorldSystem {
 public:
  // What a playback found.
  struct Verdict {
    bool finished = false;  // the recorded frames ran out or the ride ended
    bool matches = false;
    std::vector<std::string> differences;  // one line each
  };

  // Records each ride; saved into `replays` when that is not empty.
  explicit RideRecorder(std::filesystem::path replays);
  // Plays `replay` back (no recording).
  explicit RideRecorder(ReplayFile replay);
  // A ride still running is kept as "Abandoned".
  ~RideRecorder() override;

  const char* systemName() const override { return "replays"; }
  static RideRecorder* of(const World* world);

  // The real seconds the program gives the coming frame (World::frame's
  // argument, kept whole: the frame only passes a float on).
  void noteFrameDelta(double seconds) { pendingDelta_ = seconds; }

  // Rides recorded from now on were ridden by a scripted rider (the
  // autopilot, a drive script) writing the hub's assist record each frame.
  void setAssisted(bool on) { assisted_ = on; }
  // Rides race this replay's ghost (whatever the ghost switch says); empty:
  // the level's best ride, when the switch is on.
  void setGhostFile(std::filesystem::path file) { ghostFile_ = std::move(file); }

  // A time trial's panel granted an offer this frame (the ride's update):
  // kept in the recording. Nothing while nothing records.
  static void noteEvent(World* world, ReplayFile::EventKind kind);
  // Playback: the recorded events of the frame being played, and what came
  // of granting one again.
  std::vector<ReplayFile::Event> eventsThisFrame() const;
  void notePlayedEvent(const ReplayFile::Event& event, bool granted);

  // Stores what the level screens (or the trial screen and the bicycle
  // screen) store before `ride`'s level loads, and names its scene.
  static void storeRideChoices(const ReplayFile& ride);
  static const char* sceneOf(const ReplayFile& ride);

  void beginFrame(World& world, float unscaledDeltaTime) override;
  void endFrame(World& world) override;

  // Plays `replay` as the next ride of this program, in the window: the
  // caller loads the ride scene. While it plays, the preference store is a
  // copy in memory holding the ride's choices and the volumes, so the
  // watched ride pays nothing and records nothing; the real store comes
  // back, and the menu is loaded, a few seconds after the recording ends
  // (or at once when the ride's scene goes, as Esc takes it to the menu).
  void watch(ReplayFile replay);
  bool watching() const { return watchStore_ != nullptr; }
  // The folder rides are kept in ("" when not recording).
  const std::filesystem::path& replaysFolder() const { return replays_; }

  bool playing() const { return playback_.has_value(); }
  // The speed a --replay viewer chose (shown by ReplayBadge).
  void setViewerSpeed(double speed) { viewerSpeed_ = speed; }
  double viewerSpeed() const { return viewerSpeed_; }
  // A ride is being recorded or played, and its game seconds so far.
  bool rideOn() const { return rideOn_ && hub_.get() != nullptr; }
  double rideSeconds(const World& world) const;
  // Playback: the frame the next World::frame plays, and its real seconds.
  std::size_t playedFrames() const { return cursor_; }
  bool framesLeft() const { return playback_ && cursor_ < playback_->frames.size(); }
  double nextFrameDelta() const;
  // Playback: the frame being played (during a frame), or null.
  const ReplayFrame* currentFrame() const;
  const ReplayFile* replay() const { return playback_ ? &*playback_ : nullptr; }
  const Verdict& verdict() const { return verdict_; }

  // Recording: the last replay finished (saved or not), and where it went.
  const std::optional<ReplayFile>& lastRecorded() const { return lastRecorded_; }
  const std::filesystem::path& lastSavedFile() const { return lastSaved_; }

 private:
  bool rideRunning() const;
  void lookForRide(World& world);
  void startRide(World& world);
  void captureFrame(World& world, float unscaledDeltaTime);
  void applyFrame(World& world);
  const bicycle_code* ridingBicycle(World& world) const;
  void sample(World& world);
  void trackPose(World& world);
  void startGhost(World& world, const ReplayFile& ride);
  // The ridden level's fingerprint (0 when not known).
  std::uint64_t riddenCourse();
  // Keeps the ridden level's fingerprint in the recording, or refuses a
  // playback recorded on another form of the level.
  void checkCourse(World& world);
  // The ride's ending, as recorded and compared: "" while it rides.
  struct Ending {
    std::string outcome;
    std::string reason;
    int coins = 0;
  };
  Ending ending(World& world) const;
  void finishRecording(World& world, const Ending& end);
  // A ride left before its ending (the menu, Retry, the program's end) is
  // kept too, with outcome "Abandoned" (a trial left at its time-up panel:
  // "Fail", reason "time"): it replays up to where it was left.
  void keepAbandoned();
  void save(ReplayFile ride);
  void finishPlayback(World& world, const Ending& end);
  void endWatch(World& world);
  void compare(const std::string& what, const std::string& recorded, const std::string& now);

  std::filesystem::path replays_;
  std::optional<ReplayFile> playback_;
  std::optional<ReplayFile> recording_;
  std::optional<ReplayFile> lastRecorded_;
  std::filesystem::path lastSaved_;

  Ref<controlHub> hub_;
  Ref<GameManager> manager_;
  Ref<GameController> controller_;  // a time trial's controller
  Ref<GameObject> ghost_;           // the ghost riding along, if any
  std::uint64_t ghostCourse_ = 0;   // the level fingerprint its ride was ridden on
  std::size_t eventsPlayed_ = 0;
  bool timeUpShowing_ = false;  // a trial's time-up panel at the last frame's end
  bool rideOn_ = false;
  bool capturedThisFrame_ = false;
  bool inBeginFrame_ = false;
  bool assisted_ = false;
  std::filesystem::path ghostFile_;
  double rideStart_ = 0.0;  // game seconds
  long long nextSampleSecond_ = 0;
  double nextPoseAt_ = 0.0;  // game seconds from the ride's start
  std::size_t cursor_ = 0;   // playback: frames played
  std::size_t samplesChecked_ = 0;
  double pendingDelta_ = -1.0;
  Verdict verdict_;
  std::unique_ptr<PrefStore> watchStore_;
  PrefStore* realStore_ = nullptr;
  double watchDoneAt_ = -1.0;
  bool courseKnown_ = false;
  bool leaveNow_ = false;     // a watched replay refused at its start: back to the menu
  double viewerSpeed_ = 1.0;  // real seconds when the watched recording ended
};

}  // namespace fw
