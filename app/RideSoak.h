#pragma once
// The bookkeeping of `--repeat N`: many autopilot rides in one process, to
// find what a long session leaks.
//
// Each ride is measured at the same quiet moment, right after its ride scene
// has been built and before the level's course is switched on: resident
// memory, the world's objects (active or not) and the engine's live handles.
// At that moment every ride's scene holds the same objects whichever level
// it rides, so the first ride's figures and the last one's compare like for
// like. The first rides fill the caches that every later ride reuses
// (templates, meshes, sounds), so growth is counted from the first ride after
// the warm-up (one ride, or one pass over all levels with --cycle) to the
// last ride: what it shows is what each ride leaves behind. After the last
// ride `summaryLine()` reports the figures with the outcomes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fw {

class World;

class RideSoak {
 public:
  struct Sample {
    std::uint64_t rssKb = 0;
    std::size_t objects = 0;
    std::size_t handles = 0;
  };

  // Resident memory of this process in KiB (0 where /proc is not there).
  static std::uint64_t residentKb();
  // The figures of `world` and the process now.
  static Sample sample(const World& world);

  // `warmupRides`: the rides that fill the caches before growth is counted.
  RideSoak(std::uint64_t rides, std::uint64_t warmupRides) : rides_(rides), warmupRides_(warmupRides) {}

  // A ride is about to start (its scene is built); `sample` is its figures.
  void rideStarting(const Sample& sample);
  // The ride ended with this exit status (AppOptions' ride statuses).
  void rideEnded(int status);

  bool anotherRide() const { return ended_ < rides_; }
  std::uint64_t ridesEnded() const { return ended_; }
  // The worst status of all rides: any that could not ride, else any fail.
  int exitStatus() const { return worst_; }

  // "soak: rides=N complete=C fail=F error=E rss_first_kb=.. rss_warm_kb=..
  //  rss_last_kb=.. rss_growth_pct=.. objects_first=.. objects_warm=..
  //  objects_last=.. handles_first=.. handles_warm=.. handles_last=..
  //  handles_growth=.." (first: the first ride; warm: the first ride after the
  // warm-up; last: the last ride; growth from warm to last, "n/a" when no ride
  // came after the warm-up).
  std::string summaryLine() const;

 private:
  std::uint64_t rides_;
  std::uint64_t warmupRides_;
  std::uint64_t started_ = 0;
  std::uint64_t ended_ = 0;
  std::uint64_t complete_ = 0;
  std::uint64_t failed_ = 0;
  std::uint64_t errors_ = 0;
  int worst_ = 0;
  Sample first_;
  Sample warm_;
  Sample last_;
};

}  // namespace fw
