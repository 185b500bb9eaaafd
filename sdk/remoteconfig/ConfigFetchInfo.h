#pragma once
// The remote configuration client's record of its last fetch.
namespace fw {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error, Invalid };

struct ConfigFetchInfo {
  LastFetchStatus status = LastFetchStatus::Pending;  // Pending also before any fetch
  FetchFailureReason reason = FetchFailureReason::None;
  double fetchTime = 0.0;         // wall clock (seconds since 1970) of the last successful fetch; 0 before one
  double throttledEndTime = 0.0;  // wall clock until which fetches are refused; 0 when not throttled
};

}  // namespace fw
