#pragma once
// A recorded ride: what was ridden (level, bicycle, seed, the clock at the
// ride's start), the inputs of every frame, and what came of it (outcome,
// time, coins, the bicycle's position once per game second), kept as a
// compact versioned file in the data folder's replays/.
//
// File: "FWREPLAY" (8 bytes), the format version (u32), the length of the
// rest (u32), a 64-bit FNV-1a checksum of the rest (u64), then the rest:
// the simulation version, the game build, the ride (with the level's
// fingerprint), the input names, the
// outcome, the position samples, the bicycle's pose track (for ghosts), the
// time trial's own events (respawns and extra time) and the frames. Numbers are little-endian. Frames are stored as
// each frame's state XOR the previous one's, with runs of zero bytes
// counted, so a frame like the one before costs two bytes.
//
// A ride reproduces only on the simulation it was ridden on: the physics,
// the bicycle and rider, the ride's controllers and the level build. That
// simulation has a number of its own (kSimulationVersion), raised whenever
// one of them changes what a ride does; a replay is played by any build of
// the same simulation version, so an update that leaves the riding alone
// keeps the player's best rides and their ghosts. The build that recorded
// it is kept in the file for bug reports.
//
// decode() refuses, with a message naming the fault, a file that is not a
// replay, one of another format version, one of another simulation version,
// a truncated or damaged one (length, checksum) and one whose contents do
// not hold together; nothing of a refused file is used.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "ride/ReplayFrame.h"

namespace fw {

class ReplayFile {
 public:
  static constexpr std::uint32_t kFormatVersion = 2;
  // Raise it with any change that makes a recorded ride come out otherwise
  // (physics, bicycle, rider, ride controllers, level build): replays of
  // the old number are refused rather than played wrong. The test
  // SimulationVersionTest holds a checksum of a fixed ride and fails when
  // the ride changes while this number stays.
  static constexpr std::uint32_t kSimulationVersion = 1;
  // Largest file read (bytes): an hour of riding at 240 frames a second.
  static constexpr std::size_t kMaxBytes = 64u << 20;

  // The bicycle's world position at one frame of the ride.
  struct Sample {
    std::uint32_t frame = 0;  // index into frames
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const Sample&) const = default;
  };

  // The bicycle's world pose at a moment of the ride, for its ghost.
  struct Pose {
    float t = 0.0f;  // game seconds from the ride's start
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float qw = 1.0f, qx = 0.0f, qy = 0.0f, qz = 0.0f;
  };
  static constexpr double kTrackStep = 0.1;  // game seconds between poses

  // What the time trial's outcome depends on beyond the inputs: the offers
  // taken on its panels (a click or a rewarded video), at the frame they
  // were granted. A playback grants them again at that frame.
  enum class EventKind : std::uint8_t {
    RespawnCoins = 1,
    RespawnVideo = 2,
    ExtraTimeCoins = 3,
    ExtraTimeVideo = 4,
  };
  struct Event {
    std::uint32_t frame = 0;  // index into frames
    EventKind kind = EventKind::RespawnCoins;
    bool operator==(const Event&) const = default;
  };
  static constexpr int kTrialMode = 3;  // "Mode" of a time trial
  static bool isRespawn(EventKind kind) { return kind == EventKind::RespawnCoins || kind == EventKind::RespawnVideo; }
  static const char* eventName(EventKind kind);

  struct LoadResult;

  // The build this game is (the commit it was built from).
  static std::string thisBuild();

  std::uint32_t simulation = kSimulationVersion;
  std::string build = thisBuild();  // for bug reports; not checked
  int mode = 0;                     // "Mode": 1 SeaTracks, 2 FunMode, 3 time trial
  int level = 0;                    // 1-based (a trial: "CurrentLevel" + 1)
  int bicycle = 0;                  // "Player" (a trial: "SelectedCar")
  // The ridden level's fingerprint (LevelSpec::fingerprint): a level changed
  // since (an update's new bends) would not ride the same. 0: not known.
  std::uint64_t course = 0;
  std::uint64_t seed = 0;
  // The world's clock as the ride's scene came in: replaying from the same
  // clock keeps the fixed steps on the same game times.
  TimeState clock;
  // A scripted rider (the autopilot) wrote the hub's assist record every frame.
  bool assisted = false;
  std::vector<std::string> axisNames;
  std::vector<std::string> buttonNames;

  std::string outcome;  // "Complete", "Fail", or "Abandoned" (left before its ending)
  std::string reason;   // "finish", "damage", ...
  double time = 0.0;    // game seconds from the ride's start to its ending
  int coins = 0;        // coins the ride picked up

  std::vector<Sample> samples;
  std::vector<Pose> track;    // every kTrackStep, from the start to the ending
  std::vector<Event> events;  // time trials: in frame order
  std::vector<ReplayFrame> frames;

  bool isTrial() const { return mode == kTrialMode; }
  // Respawns taken (time trials).
  int respawns() const;

  // Game seconds the frames cover at time scale 1 (the length of the ride as seen).
  double realSeconds() const;

  std::vector<std::uint8_t> encode() const;
  static LoadResult decode(const std::vector<std::uint8_t>& bytes);

  // Written to a temporary file beside `file`, flushed and renamed over it,
  // so a crash leaves the old file or the new one, never half of one.
  bool save(const std::filesystem::path& file, std::string& why) const;
  static LoadResult load(const std::filesystem::path& file);
};

struct ReplayFile::LoadResult {
  std::optional<ReplayFile> replay;
  std::string error;  // empty when read; else why the file is refused
  bool ok() const { return replay.has_value(); }
};

}  // namespace fw
