/*
 * Hands tasks posted from any thread to the thread that calls runPending. Both post overloads
 * append under the mutex and ignore an empty task. runPending takes the whole batch and runs it in
 * posting order, passing exceptions to the World.
 */
#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace fw {

MainThreadQueue& MainThreadQueue::instance() {
  static MainThreadQueue queue;
  return queue;
}

void MainThreadQueue::post(Task task, std::string what) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(Entry{HandleId{}, false, std::move(task), std::move(what)});
}

void MainThreadQueue::post(HandleId owner, Task task, std::string what) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(Entry{owner, true, std::move(task), std::move(what)});
}

std::size_t MainThreadQueue::runPending(World& world) {
  std::vector<Entry> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping the batch out frees the lock before any task runs, so a task can post without
    // deadlocking.
    due.swap(queue_);
  }
  std::size_t ran = 0;
  for (Entry& e : due) {
    const Component* owner = nullptr;
    if (e.hasOwner) {
      // Checked just before each task, so an owner destroyed by an earlier task in this batch
      // counts as gone.
      Object* o = HandleTable::instance().get(e.owner);
      if (o == nullptr) continue;  // its component is gone: nothing to call back
      owner = dynamic_cast<const Component*>(o);
    }
    ++ran;
    try {
      e.task();
    } catch (const std::exception& ex) {
      world.reportFault(owner, e.what.c_str(), ex.what());
    } catch (...) {
      world.reportFault(owner, e.what.c_str(), "unknown exception");
    }
  }
  return ran;
}

std::size_t MainThreadQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void MainThreadQueue::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
}

}  // namespace fw
