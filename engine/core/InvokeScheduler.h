#pragma once
// Scheduled calls of bindable operations by name, in game time (frame step 5).
// A repeating call whose period is shorter than a frame runs as many times as
// are due in that frame; calls scheduled while calls run wait for the next frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/HandleTable.h"

namespace fw {

class Component;
class World;

class InvokeScheduler {
 public:
  explicit InvokeScheduler(World& world) : world_(world) {}

  void invoke(Component& owner, const std::string& name, double delay);
  void invokeRepeating(Component& owner, const std::string& name, double first, double period);
  void cancel(const Component& owner, const std::string& name);
  void cancelOwner(const Component& owner);
  bool isInvoking(const Component& owner, const std::string& name) const;
  void step();
  std::size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    HandleId owner;
    const Component* ownerPtr = nullptr;
    std::string name;
    double at = 0.0;
    double period = -1.0;  // < 0: once
    std::uint64_t id = 0;
    bool cancelled = false;
  };

  World& world_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  bool stepping_ = false;
};

}  // namespace fw
