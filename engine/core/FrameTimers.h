#pragma once
// Where one frame's time went, in seconds on the steady clock, by phase:
// game code (fixed updates, starts, updates, scheduled calls, late updates,
// onGUI), animation, physics steps, the renderer's culling, its drawing
// (draw lists, shadow map, the passes handed to the backend, the UI) and the
// present (the buffer swap, where a software GL rasterises most of a frame).
// The World resets them when a frame begins and adds each phase as it ends;
// --frame-stats writes them per frame.
#include <array>
#include <chrono>
#include <cstddef>

namespace fw {

class FrameTimers {
 public:
  enum Phase : std::size_t { kGame, kAnimation, kPhysics, kCulling, kDrawing, kPresent, kPhaseCount };
  using Clock = std::chrono::steady_clock;

  void reset() {
    seconds_.fill(0.0);
    drawCalls = 0;
    shadowCasters = 0;
    gpuDraws = 0;
  }
  void add(Phase phase, Clock::duration d) { seconds_[phase] += std::chrono::duration<double>(d).count(); }
  // Moves time from one phase to another: a part measured inside a larger
  // phase (culling inside the render step) is taken off that phase.
  void move(Phase from, Phase to, Clock::duration d) {
    const double s = std::chrono::duration<double>(d).count();
    seconds_[from] -= s;
    seconds_[to] += s;
  }
  double seconds(Phase phase) const { return seconds_[phase]; }
  // What the renderer handed its backend in the frame: mesh and particle
  // draws of every camera pass, and shadow casters.
  int drawCalls = 0;
  int shadowCasters = 0;
  // The draw calls the backend issued for them (an instanced draw of many
  // copies is one; the sky counts too), 0 headless.
  int gpuDraws = 0;

  // Times the scope into `phase`.
  class Scope {
   public:
    Scope(FrameTimers& timers, Phase phase) : timers_(timers), phase_(phase), start_(Clock::now()) {}
    ~Scope() { timers_.add(phase_, Clock::now() - start_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FrameTimers& timers_;
    Phase phase_;
    Clock::time_point start_;
  };

 private:
  std::array<double, kPhaseCount> seconds_{};
};

}  // namespace fw
