/*
 * Hands out slot and generation pairs that identify objects, and retires them when the objects go.
 * Adding reuses the most recently freed slot or opens a new one; removing clears the slot and
 * raises its generation, so old handles to it no longer match. Both run under one mutex.
 */
#include "engine/core/HandleTable.h"

#include <cstdlib>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace fw {

HandleTable& HandleTable::instance() {
  static HandleTable* table = new HandleTable();  // never freed: handles outlive static destructors
  return *table;
}

HandleTable::HandleTable() {
  for (auto& c : chunks_) c.store(nullptr, std::memory_order_relaxed);
}

HandleId HandleTable::add(Object* object) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = next_++;
    std::uint32_t chunk = slot >> kChunkBits;
    if (chunk >= kMaxChunks) {
      Log::error("CORE", "handle table exhausted");
      std::abort();
    }
    if (!chunks_[chunk].load(std::memory_order_relaxed)) {
      // Chunks are never moved or freed, so slot addresses stay valid as the table grows. The
      // release store makes the constructed slots visible before the pointer to them.
      chunks_[chunk].store(new Slot[kChunkSize], std::memory_order_release);
    }
  }
  Slot& s = chunks_[slot >> kChunkBits].load(std::memory_order_relaxed)[slot & (kChunkSize - 1)];
  s.object.store(object, std::memory_order_release);
  ++live_;
  return HandleId{slot, s.generation.load(std::memory_order_relaxed)};
}

void HandleTable::remove(HandleId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only an object's own destructor frees its handle, once: anything else is
  // a bug, and the slot (perhaps another object's by now) is left alone.
  if (!FW_ASSERT(id.slot != 0, "removing the empty handle")) return;
  const std::uint32_t chunk = id.slot >> kChunkBits;
  // A slot number beyond the last chunk must not index the array; it becomes null and fails the
  // next assert.
  Slot* slots = chunk < kMaxChunks ? chunks_[chunk].load(std::memory_order_relaxed) : nullptr;
  if (!FW_ASSERT(slots != nullptr, "removing handle ", id.slot, " that was never handed out")) return;
  Slot& s = slots[id.slot & (kChunkSize - 1)];
  if (!FW_ASSERT(s.generation.load(std::memory_order_relaxed) == id.generation, "removing handle ", id.slot, ":",
                 id.generation, " a second time (the slot is at generation ",
                 s.generation.load(std::memory_order_relaxed), ")")) {
    return;
  }
  s.object.store(nullptr, std::memory_order_release);
  std::uint32_t next = s.generation.load(std::memory_order_relaxed) + 1;
  // Generation 0 is skipped when the counter wraps. Normally, removing slot 5 at generation 3
  // leaves it at 4: the next add returns 5:4, and removing 5:3 again fails the assert above.
  if (next == 0) next = 1;
  s.generation.store(next, std::memory_order_release);
  free_.push_back(id.slot);
  --live_;
}

std::size_t HandleTable::liveCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_;
}

}  // namespace fw
