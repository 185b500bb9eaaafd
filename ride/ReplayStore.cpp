/*
 * Keeps replays as plain files in one folder and finds them again by name, with no index beside
 * them. keep() first writes the ride under a time-stamped name, then lists the folder through
 * lastRides() to drop the oldest, and last asks best() whether the ride should take over the best
 * file of its mode and level. Folder scans report through error codes, so a folder that cannot be
 * read gives an empty list, not an exception.
 */
#include "ride/ReplayStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"

namespace fw {

namespace {

constexpr const char* kTag = "REPLAY";

// UTC, so a change of time zone or daylight saving does not reorder the names. Each field has a
// fixed width (7 ms is written "007"), which makes the order of the text the order of time.
std::string stamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s-%03lld", text, ms);
  return out;
}

}  // namespace

std::filesystem::path ReplayStore::bestFile(int mode, int level) const {
  return folder_ / str("best-", mode, "-", level, kExtension);
}

// A file that exists but is refused by the loader answers like no file at all, which lets keep()
// write over it.
std::optional<ReplayFile> ReplayStore::best(int mode, int level) const {
  std::error_code ec;
  const std::filesystem::path file = bestFile(mode, level);
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  ReplayFile::LoadResult r = ReplayFile::load(file);
  if (!r.ok()) {
    Log::info(kTag, str(file.string(), " is not played: ", r.error));
    return std::nullopt;
  }
  return std::move(r.replay);
}

std::vector<std::filesystem::path> ReplayStore::lastRides() const {
  std::vector<std::filesystem::path> rides;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The prefix keeps the best- files out of the list, and so out of reach of the pruning in
    // keep().
    if (name.rfind("ride-", 0) == 0 && it->path().extension() == kExtension) rides.push_back(it->path());
  }
  // The time stamp leads the name, so names sort oldest first.
  std::sort(rides.begin(), rides.end());
  return rides;
}

std::filesystem::path ReplayStore::keep(const ReplayFile& ride, std::string& why) {
  // Rides kept within one millisecond are told apart by a count after the stamp.
  const std::string when = stamp();
  std::filesystem::path file;
  std::error_code exists;
  for (int n = 0; n < 100; ++n) {
    char count[8];
    std::snprintf(count, sizeof count, "%02d", n);
    file = folder_ / str("ride-", when, "-", count, "-", ride.mode, "-", ride.level, kExtension);
    if (!std::filesystem::exists(file, exists)) break;
  }
  // A failed write returns before the pruning, so it costs none of the older rides.
  if (!ride.save(file, why)) return {};
  std::vector<std::filesystem::path> rides = lastRides();
  std::error_code ec;
  // A write cut short by a killed program leaves its temporary file: gone with the next ride.
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".tmp") {
      std::error_code removed;
      std::filesystem::remove(it->path(), removed);
    }
  }
  // With 12 rides and a limit of 10, i = 0 and 1 are removed. Adding to i instead of subtracting
  // from the unsigned size avoids a wrap-around when fewer than 10 exist.
  for (std::size_t i = 0; i + kLastRides < rides.size(); ++i) std::filesystem::remove(rides[i], ec);

  if (ride.outcome == "Complete") {
    const std::optional<ReplayFile> old = best(ride.mode, ride.level);
    // A best ride of an older form of the level (course fingerprint) no longer counts.
    if (!old || old->course != ride.course || ride.time < old->time) {
      std::string bestWhy;
      // A failure here is logged and no more: the ride itself is already on disk, so its path is
      // still returned.
      if (!ride.save(bestFile(ride.mode, ride.level), bestWhy)) {
        Log::error(kTag, str("the level's best ride was not saved: ", bestWhy));
      }
    }
  }
  Log::info(kTag, str("ride saved to ", file.string()));
  return file;
}

}  // namespace fw
