/*
 * Calls a component's operations by name once game time reaches their due time. The invoke methods
 * append entries, the cancel methods only flag them, and step runs what is due through
 * TypeRegistry, then erases the flagged ones. Nothing else erases, so indices stay valid while a
 * called operation adds or cancels entries.
 */
#include "engine/core/InvokeScheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace fw {

void InvokeScheduler::invoke(Component& owner, const std::string& name, double delay) {
  if (!std::isfinite(delay)) delay = 0.0;
  entries_.push_back(
      Entry{owner.handle(), &owner, name, world_.timeState().time + std::max(0.0, delay), -1.0, nextId_++, false});
}

void InvokeScheduler::invokeRepeating(Component& owner, const std::string& name, double first, double period) {
  // Written as a negation so that NaN, which fails every comparison, is caught too.
  if (!(period > 0.0) || !std::isfinite(period)) {
    Log::error("CONFIG", str(owner.describePath(), ": invokeRepeating(\"", name, "\") period ", period,
                             " must be above 0; calling it once"));
    invoke(owner, name, first);
    return;
  }
  if (!std::isfinite(first)) first = 0.0;
  entries_.push_back(
      Entry{owner.handle(), &owner, name, world_.timeState().time + std::max(0.0, first), period, nextId_++, false});
}

void InvokeScheduler::cancel(const Component& owner, const std::string& name) {
  for (Entry& e : entries_) {
    if (e.ownerPtr == &owner && e.name == name) e.cancelled = true;
  }
}

void InvokeScheduler::cancelOwner(const Component& owner) {
  for (Entry& e : entries_) {
    if (e.ownerPtr == &owner) e.cancelled = true;
  }
}

bool InvokeScheduler::isInvoking(const Component& owner, const std::string& name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.cancelled && e.ownerPtr == &owner && e.name == name; });
}

void InvokeScheduler::step() {
  // A nested step would erase entries while the outer loop still counts up to its own `n`.
  if (stepping_) return;
  stepping_ = true;
  const double now = world_.timeState().time;
  // Calls added by the calls below land past `n` and wait for the next frame.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].cancelled || entries_[i].at > now) continue;
    do {
      // Looked up again before every repeat, since the previous call may have destroyed the owner.
      Object* o = HandleTable::instance().get(entries_[i].owner);
      if (!o) {
        entries_[i].cancelled = true;
        break;
      }
      auto* c = static_cast<Component*>(o);
      std::string name = entries_[i].name;  // the entry list may grow during the call
      // Flagged before the call, so the operation can schedule itself again under the same name
      // and the new entry survives.
      if (entries_[i].period < 0) entries_[i].cancelled = true;
      try {
        TypeRegistry::call(*c, name);
      } catch (const std::exception& ex) {
        world_.reportFault(c, "scheduled call", ex.what());
      } catch (...) {
        world_.reportFault(c, "scheduled call", "unknown exception");
      }
      if (entries_[i].cancelled) break;
      // Counts from the due time, not from now, to keep the rhythm: due at 1.0 with period 0.25
      // and now 1.6, it runs for 1.0, 1.25 and 1.5 and stays due at 1.75.
      entries_[i].at += entries_[i].period;
    } while (entries_[i].at <= now);
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
                 entries_.end());
  stepping_ = false;
}

}  // namespace fw
