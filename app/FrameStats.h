#pragma once
// Per-frame timings for `freewheel --frame-stats FILE`: one CSV row per frame,
// written as the frames run (a run that is stopped keeps what it had):
//
//   # freewheel frame stats, milliseconds; main_steady_ns=81234567890
//   frame,end_ms,frame_ms,present_ms,game_ms,animation_ms,physics_ms,culling_ms,drawing_ms,draw_calls,shadow_casters
//   1,412.807,38.114,21.530,3.100,1.204,2.010,0.150,9.870,212,96
//
// end_ms     since the program started (main) when the frame ended; with a
//            window, row 1's is the time to the first presented frame
// frame_ms   the whole frame: events, game code, physics, drawing, the swap
// present_ms inside the buffer swap (a software GL such as llvmpipe
//            rasterises most of the frame there); 0 headless
// game_ms .. drawing_ms
//            the engine's own timers of the frame (engine/core/FrameTimers.h):
//            events and game code, animation, physics steps, the renderer's
//            culling and its drawing (without the swap)
// draw_calls, shadow_casters
//            what the renderer handed its backend that frame (counts)
//
// main_steady_ns is the steady clock (CLOCK_MONOTONIC) at program start, so a
// launcher that reads the same clock can add the time before main.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FrameTimers.h"

namespace fw {

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;

  // Creates (or truncates) `file` and writes the header. False, with the
  // reason, when it cannot be written.
  bool open(const std::filesystem::path& file, Clock::time_point programStart, std::string& why);
  bool isOpen() const { return out_.is_open(); }

  // One frame that ended at `end`, took `frameSeconds` in all and
  // `presentSeconds` of that in the swap.
  // `timers` (null: zeros) says where the frame's time went.
  void add(std::uint64_t frame, Clock::time_point end, double frameSeconds, double presentSeconds,
           const FrameTimers* timers = nullptr);
  // Flushes and closes; false (logged once) when a write failed on the way.
  bool close();

 private:
  std::ofstream out_;
  std::filesystem::path file_;
  Clock::time_point programStart_;
};

}  // namespace fw
