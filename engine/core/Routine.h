#pragma once
// Timed routines: C++20 coroutines resumed by the frame loop.
//
//   Routine GameManager::LevelTimer() {
//     while (timeLeft > 0) { co_await waitSeconds(1); --timeLeft; }
//   }
//   startRoutine(LevelTimer());
//
// Every wait gives up the frame: even a zero-second wait resumes in a later
// frame, never the one it was entered in, so a routine that loops or restarts
// itself can never hang the loop. A `waitUntil` condition is first tested in
// the frame after the wait began, then once per frame whatever the time scale.
// `waitSeconds` counts game time (it never ends at time scale 0);
// `waitRealtime` counts unscaled time. `co_await other()` runs another routine
// to its end (it is owned by the same component).
//
// Write routines as member functions of the component that starts them:
// the coroutine frame keeps `this`, and the routine ends with its component.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace fw {

using RoutineId = std::uint64_t;

struct RoutineWait {
  enum class Kind { None, Seconds, Realtime, Until, NextFrame, Child };
  Kind kind = Kind::None;
  double seconds = 0.0;
  std::function<bool()> until;
  std::coroutine_handle<> child;  // set for Kind::Child (the child's handle, owned by the scheduler)
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, nullptr); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as a child to its end.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(Handle parent) {
    parent.promise().wait = RoutineWait{RoutineWait::Kind::Child, 0.0, {}, release()};
  }
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// The four waits. Awaitable only inside a Routine.
struct RoutineAwait {
  RoutineWait spec;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(spec); }
  void await_resume() const noexcept {}
};

inline RoutineAwait waitSeconds(double seconds) { return {{RoutineWait::Kind::Seconds, seconds, {}, {}}}; }
inline RoutineAwait waitRealtime(double seconds) { return {{RoutineWait::Kind::Realtime, seconds, {}, {}}}; }
inline RoutineAwait waitUntil(std::function<bool()> condition) {
  return {{RoutineWait::Kind::Until, 0.0, std::move(condition), {}}};
}
inline RoutineAwait nextFrame() { return {{RoutineWait::Kind::NextFrame, 0.0, {}, {}}}; }

}  // namespace fw
