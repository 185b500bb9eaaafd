#pragma once
// Game time. Times are kept in double seconds so that nothing drifts over a
// long run or at the tiny time scales used by pauses (1e-7) and crashes (1e-8).
// Fixed steps are counted, not accumulated: the n-th step happens at exactly
// n × fixedDeltaTime of game time.
#include <cstdint>

namespace fw {

struct TimeState {
  double time = 0.0;          // game seconds since start (fixed time inside a fixed step)
  double frameTime = 0.0;     // game seconds at the start of this frame's update
  double unscaledTime = 0.0;  // real seconds since start
  double realtimeSinceStartup = 0.0;
  float deltaTime = 0.0f;          // this frame's game seconds
  float unscaledDeltaTime = 0.0f;  // this frame's real seconds (capped)
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  std::uint64_t frameCount = 0;
  std::uint64_t fixedStepCount = 0;
  double fixedTimeBase = 0.0;  // game time where step counting restarted (fixedDeltaTime changes)
  std::uint64_t fixedStepBase = 0;
  bool inFixedStep = false;
};

// Static readers the game calls; they act on the current World's clock.
class Time {
 public:
  static float deltaTime();  // fixedDeltaTime inside fixedUpdate, as a physics step expects
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  static float timeScale();
  // Negative or non-finite scales are refused with a configuration error; 0 freezes game time.
  static void setTimeScale(float scale);
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static double fixedTime();
  static std::uint64_t frameCount();
  static bool inFixedTimeStep();
};

}  // namespace fw
