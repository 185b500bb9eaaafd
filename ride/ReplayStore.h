#pragma once
// The replays folder (<data>/replays/): the last kLastRides rides, and the
// best ride of each level.
//
//   ride-<YYYYmmdd-HHMMSS-mmm>-<nn>-<mode>-<level>.fwreplay   one per ride, the
//       oldest removed past kLastRides
//   best-<mode>-<level>.fwreplay   the quickest Complete ride of the level
//       (a best of another simulation version, or one that no longer reads, is
//       replaced by the next Complete ride)
// Every file is written whole or not at all (ReplayFile::save).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ride/ReplayFile.h"

namespace fw {

class ReplayStore {
 public:
  static constexpr std::size_t kLastRides = 10;
  static constexpr const char* kExtension = ".fwreplay";
  static constexpr const char* kFolder = "replays";

  explicit ReplayStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Saves a finished ride; answers the ride's file ("" and `why` when it
  // could not be written). A quicker Complete ride also becomes the best.
  std::filesystem::path keep(const ReplayFile& ride, std::string& why);

  std::filesystem::path bestFile(int mode, int level) const;
  // The level's best ride, when there is one this game can play.
  std::optional<ReplayFile> best(int mode, int level) const;
  // The kept rides, oldest first.
  std::vector<std::filesystem::path> lastRides() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace fw
