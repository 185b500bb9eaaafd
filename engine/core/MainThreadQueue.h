#pragma once
// Work that other threads hand to the main thread. A worker (an ad network's
// start-up, a settings download) posts a task; the World runs every task
// posted before the frame's step 5 (after the scheduled calls, before the
// routines) on the main thread, each inside the same fault catch as a hook:
// a task that throws is logged once with its owner and the next task runs.
//
// A task may name the component it works for; when that component has been
// destroyed by the time the task is due, the task is dropped, so a callback
// never reaches an object that is gone. The owner's handle is taken on the
// main thread (a Ref made before the worker started) and only copied by the
// worker; nothing but the queue itself is shared between threads.
//
// Tasks posted while the queue runs (a task that posts another) run in the
// next frame, never in the same one.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/HandleTable.h"

namespace fw {

class World;

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // The one queue of the process. Safe from any thread.
  static MainThreadQueue& instance();

  // Queues `task` for the main thread. `what` names it in a fault line.
  void post(Task task, std::string what = "main-thread task");
  // Same, run only while the object behind `owner` is alive.
  void post(HandleId owner, Task task, std::string what = "main-thread task");

  // Runs the tasks queued so far, on the calling (main) thread. A fault is
  // reported through `world` (owner and text). Returns the number run.
  std::size_t runPending(World& world);

  std::size_t pendingCount() const;
  // Drops every queued task (a test that ends before its tasks ran).
  void clear();

 private:
  struct Entry {
    HandleId owner;
    bool hasOwner = false;
    Task task;
    std::string what;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> queue_;
};

}  // namespace fw
