/*
 * Reads and changes the clock of the current World. Each accessor looks the state up afresh
 * through state(), so a change of World takes effect at the next call. The setters check their
 * input first and leave the clock untouched when they refuse it.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {

namespace {
TimeState& state() {
  static TimeState fallback;  // before any World exists: a clock that never runs
  World* w = World::current();
  return w ? w->timeState() : fallback;
}
}  // namespace

float Time::deltaTime() {
  const TimeState& t = state();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }

void Time::setFixedDeltaTime(float seconds) {
  TimeState& t = state();
  // The negated comparison also catches NaN, for which every ordered comparison is false; isfinite
  // then rejects infinity.
  if (!(seconds >= 1e-4f) || !std::isfinite(seconds)) {
    Log::error("CONFIG", str("fixedDeltaTime ", seconds, " refused, keeping ", t.fixedDeltaTime));
    return;
  }
  // Restart step counting from the current fixed time so earlier steps keep their times.
  t.fixedTimeBase += static_cast<double>(t.fixedStepCount - t.fixedStepBase) * t.fixedDeltaTime;
  // The base above is computed from the old step length and old step base, so both are replaced
  // only after it. After 100 steps at 0.02 the base becomes 2.0; ten steps at 0.01 later,
  // fixedTime gives 2.0 + 10 * 0.01 = 2.1.
  t.fixedStepBase = t.fixedStepCount;
  t.fixedDeltaTime = seconds;
}

float Time::timeScale() { return state().timeScale; }

void Time::setTimeScale(float scale) {
  if (!(scale >= 0.0f) || !std::isfinite(scale)) {
    Log::error("CONFIG", str("time scale ", scale, " refused, keeping ", state().timeScale));
    return;
  }
  state().timeScale = scale;
}

double Time::time() { return state().time; }
double Time::unscaledTime() { return state().unscaledTime; }
double Time::realtimeSinceStartup() { return state().realtimeSinceStartup; }
double Time::fixedTime() {
  const TimeState& t = state();
  return t.fixedTimeBase + static_cast<double>(t.fixedStepCount - t.fixedStepBase) * t.fixedDeltaTime;
}
std::uint64_t Time::frameCount() { return state().frameCount; }
bool Time::inFixedTimeStep() { return state().inFixedStep; }

}  // namespace fw
