#pragma once
// Runs the timed routines of every component, once per frame (frame step 5).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/HandleTable.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace fw {

class Component;
class World;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait; 0 when it ended already.
  RoutineId start(Component& owner, Routine routine);
  void stop(RoutineId id);
  void stopOwner(const Component& owner);
  // Resumes every routine whose wait is over (each at most once per frame).
  void step();
  std::size_t count() const;

 private:
  struct Entry {
    RoutineId id = 0;
    HandleId owner;
    Component* ownerPtr = nullptr;
    Routine::Handle handle;
    RoutineWait::Kind kind = RoutineWait::Kind::None;
    double until = 0.0;  // game or real seconds, by kind
    std::function<bool()> condition;
    std::uint64_t frame = 0;          // frame the wait began in
    std::shared_ptr<bool> childDone;  // set while waiting on a child routine
    std::shared_ptr<bool> done;       // shared with a waiting parent
    bool finished = false;
    bool running = false;
  };

  // Resumes (or first runs) an entry and files its next wait; false when it ended.
  bool resume(Entry& e);
  bool due(const Entry& e, const TimeState& t) const;
  RoutineId add(Component& owner, Routine::Handle h, std::shared_ptr<bool> done);
  void finish(Entry& e);

  World& world_;
  std::vector<std::unique_ptr<Entry>> entries_;
  RoutineId nextId_ = 1;
  int depth_ = 0;
};

}  // namespace fw
