/*
 * Condenses a series of rides into one summary line. rideStarting() keeps three samples of the
 * series, picked by started_, and rideEnded() tallies the exit statuses separately. A ride that
 * has started but not ended therefore already counts in the samples, but not in the printed rides
 * figure.
 */
#include "app/RideSoak.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "app/AppOptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {

std::uint64_t RideSoak::residentKb() {
  // /proc/self/statm: total and resident size, in pages.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t totalPages = 0;
  std::uint64_t residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return 0;
  const long pageBytes = sysconf(_SC_PAGESIZE);
  // Pages to KiB: 2560 pages of 4096 bytes give 10240.
  return residentPages * static_cast<std::uint64_t>(pageBytes > 0 ? pageBytes : 4096) / 1024;
}

RideSoak::Sample RideSoak::sample(const World& world) {
  Sample s;
  s.rssKb = residentKb();
  world.forEachObject([&s](GameObject&) { ++s.objects; }, true);
  s.handles = HandleTable::instance().liveCount();
  return s;
}

void RideSoak::rideStarting(const Sample& sample) {
  if (started_ == 0) first_ = sample;
  // started_ still excludes this ride here: with one warm-up ride, the second ride's sample is
  // kept; with none, the first ride's serves as both first_ and warm_.
  if (started_ == warmupRides_) warm_ = sample;
  last_ = sample;
  ++started_;
}

void RideSoak::rideEnded(int status) {
  ++ended_;
  if (status == AppOptions::kExitRideComplete) {
    ++complete_;
  } else if (status == AppOptions::kExitRideFailed) {
    ++failed_;
  } else {
    ++errors_;
  }
  // Error (2) outranks fail (1) outranks complete (0).
  worst_ = std::max(worst_, status);
}

std::string RideSoak::summaryLine() const {
  // Strictly greater, because warm_ is filled only by the ride after the warm-up; if that is also
  // the last ride, growth is zero.
  const bool warmed = started_ > warmupRides_;
  std::string rssGrowth = "n/a";
  std::string handleGrowth = "n/a";
  // A zero reading means residentKb() failed, and it would be the divisor below.
  if (warmed && warm_.rssKb > 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f",
                  100.0 * (static_cast<double>(last_.rssKb) - static_cast<double>(warm_.rssKb)) /
                      static_cast<double>(warm_.rssKb));
    rssGrowth = text;
  }
  if (warmed) {
    // Signed, so a drop from 500 to 480 handles prints -20 instead of wrapping.
    handleGrowth = std::to_string(static_cast<long long>(last_.handles) - static_cast<long long>(warm_.handles));
  }
  return str("soak: rides=", ended_, " complete=", complete_, " fail=", failed_, " error=", errors_,
             " rss_first_kb=", first_.rssKb, " rss_warm_kb=", warm_.rssKb, " rss_last_kb=", last_.rssKb,
             " rss_growth_pct=", rssGrowth, " objects_first=", first_.objects, " objects_warm=", warm_.objects,
             " objects_last=", last_.objects, " handles_first=", first_.handles, " handles_warm=", warm_.handles,
             " handles_last=", last_.handles, " handles_growth=", handleGrowth);
}

}  // namespace fw
