/*
 * Writes one CSV row of timings per frame, for a run that asked for them. A successful open() must
 * come first, since it sets the start time that each row's end_ms counts from; without an open
 * file, add() and close() do nothing.
 */
#include "app/FrameStats.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace fw {

bool FrameStats::open(const std::filesystem::path& file, Clock::time_point programStart, std::string& why) {
  out_.open(file, std::ios::out | std::ios::trunc);
  if (!out_) {
    why = str("cannot write frame stats to ", file.string());
    return false;
  }
  file_ = file;
  programStart_ = programStart;
  // Raw steady-clock nanoseconds, so a row can be placed on that clock again: start + end_ms *
  // 1e6.
  const auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(programStart.time_since_epoch()).count();
  out_ << "# freewheel frame stats, milliseconds; main_steady_ns=" << startNs << "\n"
       << "frame,end_ms,frame_ms,present_ms,game_ms,animation_ms,physics_ms,culling_ms,drawing_ms,draw_calls,shadow_"
          "casters,gpu_draws\n";
  return static_cast<bool>(out_);
}

void FrameStats::add(std::uint64_t frame, Clock::time_point end, double frameSeconds, double presentSeconds,
                     const FrameTimers* timers) {
  if (!out_.is_open()) return;
  // Seconds to milliseconds (0.0042 gives 4.200); null timers give zeros, which keeps the column
  // count.
  const auto ms = [timers](FrameTimers::Phase p) { return timers ? timers->seconds(p) * 1e3 : 0.0; };
  char row[224];
  const double endMs = std::chrono::duration<double, std::milli>(end - programStart_).count();
  // The order must match the header row in open().
  std::snprintf(row, sizeof row, "%llu,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%d,%d,%d\n",
                static_cast<unsigned long long>(frame), endMs, frameSeconds * 1e3, presentSeconds * 1e3,
                ms(FrameTimers::kGame), ms(FrameTimers::kAnimation), ms(FrameTimers::kPhysics),
                ms(FrameTimers::kCulling), ms(FrameTimers::kDrawing), timers ? timers->drawCalls : 0,
                timers ? timers->shadowCasters : 0, timers ? timers->gpuDraws : 0);
  out_ << row;
}

bool FrameStats::close() {
  if (!out_.is_open()) return true;
  // Buffered rows may fail only when flushed, so the state is read afterwards; an earlier failed
  // write still shows too.
  out_.flush();
  const bool ok = static_cast<bool>(out_);
  out_.close();
  if (!ok) Log::warn("APP", str("frame stats ", file_.string(), " are incomplete (a write failed)"));
  return ok;
}

}  // namespace fw
