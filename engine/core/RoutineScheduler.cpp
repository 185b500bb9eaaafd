/*
 * Drives coroutines by keeping one heap-allocated entry per routine, with the wait it is parked
 * on. start files an entry through add and runs it at once; resume runs it to its next suspension
 * and turns the promise's wait into a due condition; step polls those conditions and resumes what
 * is ready. Ending a routine only marks its entry: the coroutine frame is destroyed later, in step
 * or the destructor, because the routine may still be on the call stack.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace fw {

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_) {
    if (e->handle) e->handle.destroy();
  }
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return 0;
  return add(owner, h, nullptr);
}

RoutineId RoutineScheduler::add(Component& owner, Routine::Handle h, std::shared_ptr<bool> done) {
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = owner.handle();
  entry->ownerPtr = &owner;
  entry->handle = h;
  entry->done = std::move(done);
  Entry* e = entry.get();
  entries_.push_back(std::move(entry));
  RoutineId id = e->id;
  if (!resume(*e)) return 0;
  return id;
}

// Setting done is what releases a parent awaiting this routine, whether it ended normally, was
// stopped or threw.
void RoutineScheduler::finish(Entry& e) {
  e.finished = true;
  if (e.done) *e.done = true;
}

bool RoutineScheduler::resume(Entry& e) {
  if (e.finished) return false;
  if (!HandleTable::instance().get(e.owner)) {
    finish(e);
    return false;
  }
  e.running = true;
  ++depth_;
  e.handle.resume();
  --depth_;
  e.running = false;
  Routine::promise_type& p = e.handle.promise();
  // An exception ends only this routine. It is reported here and not passed on, so a waiting
  // parent continues as after a normal end.
  if (p.error) {
    std::exception_ptr error = p.error;
    p.error = nullptr;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& ex) {
      world_.reportFault(e.ownerPtr, "routine", ex.what());
    } catch (...) {
      world_.reportFault(e.ownerPtr, "routine", "unknown exception");
    }
    finish(e);
    return false;
  }
  // The routine may have stopped itself while it ran, so finished is checked as well as done().
  if (e.handle.done() || e.finished) {
    finish(e);
    return false;
  }
  const TimeState& t = world_.timeState();
  RoutineWait wait = std::move(p.wait);
  p.wait = RoutineWait{};
  e.kind = wait.kind;
  e.frame = t.frameCount;
  e.condition = nullptr;
  e.childDone = nullptr;
  switch (wait.kind) {
    // At game time 10.0, waitSeconds(1) gives 11.0. waitSeconds(0) gives 10.0, which only the
    // frame check in due holds back.
    case RoutineWait::Kind::Seconds: e.until = t.time + wait.seconds; break;
    case RoutineWait::Kind::Realtime: e.until = t.realtimeSinceStartup + wait.seconds; break;
    case RoutineWait::Kind::Until: e.condition = std::move(wait.until); break;
    case RoutineWait::Kind::Child: {
      // The flag is shared because the child's entry can be swept before the parent looks at it.
      // add runs the child now, up to its first wait; even if it ends at once, the parent resumes
      // in a later frame.
      e.childDone = std::make_shared<bool>(false);
      auto child = Routine::Handle::from_address(wait.child.address());
      // Entries are heap-allocated, so `e` stays valid while `add` grows the list.
      add(*e.ownerPtr, child, e.childDone);
      break;
    }
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame: break;
  }
  return true;
}

bool RoutineScheduler::due(const Entry& e, const TimeState& t) const {
  if (t.frameCount <= e.frame) return false;  // every wait gives up its frame
  switch (e.kind) {
    case RoutineWait::Kind::Seconds: return t.time >= e.until;
    case RoutineWait::Kind::Realtime: return t.realtimeSinceStartup >= e.until;
    case RoutineWait::Kind::Until: return e.condition ? e.condition() : true;
    case RoutineWait::Kind::Child: return !e.childDone || *e.childDone;
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame: return true;
  }
  return true;
}

void RoutineScheduler::step() {
  const TimeState& t = world_.timeState();
  // Entries added during the loop sit past n and wait for the next step. A child sits after its
  // parent in the list, so when it ends in this loop the parent resumes a frame later.
  std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.finished) continue;
    if (!HandleTable::instance().get(e.owner)) {
      finish(e);
      continue;
    }
    bool ready = false;
    // The condition is user code run outside the coroutine, so its exceptions do not reach
    // promise.error and are caught here.
    try {
      ready = due(e, t);
    } catch (const std::exception& ex) {
      world_.reportFault(e.ownerPtr, "routine wait condition", ex.what());
      finish(e);
      continue;
    }
    if (ready) resume(e);
  }
  // In a nested call from a running routine, sweeping could free a frame or entry still in use, so
  // it waits until no routine is running. stable_partition keeps the remaining routines in start
  // order.
  if (depth_ == 0) {
    auto dead = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; });
    for (auto it = dead; it != entries_.end(); ++it) {
      if ((*it)->handle) (*it)->handle.destroy();
    }
    entries_.erase(dead, entries_.end());
  }
}

void RoutineScheduler::stop(RoutineId id) {
  for (auto& e : entries_) {
    if (e->id == id) finish(*e);
  }
}

void RoutineScheduler::stopOwner(const Component& owner) {
  for (auto& e : entries_) {
    if (e->ownerPtr == &owner) finish(*e);
  }
}

std::size_t RoutineScheduler::count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; }));
}

}  // namespace fw
