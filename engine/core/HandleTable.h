#pragma once
// Generation-checked slots for every engine object. A handle is (slot,
// generation); when the object goes the slot's generation moves on, so a
// stale handle reads as empty instead of pointing at freed memory.
// Slots are allocated under a lock (objects may be built on the scene
// loader's worker thread); lookups are lock-free.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace fw {

class Object;

struct HandleId {
  std::uint32_t slot = 0;  // 0 is never used: the empty handle
  std::uint32_t generation = 0;
  bool operator==(const HandleId&) const = default;
  explicit operator bool() const { return slot != 0; }
};

class HandleTable {
 public:
  static HandleTable& instance();

  HandleId add(Object* object);
  void remove(HandleId id);
  Object* get(HandleId id) const {
    if (id.slot == 0) return nullptr;
    std::uint32_t chunk = id.slot >> kChunkBits;
    if (chunk >= kMaxChunks) return nullptr;
    Slot* slots = chunks_[chunk].load(std::memory_order_acquire);
    if (!slots) return nullptr;
    const Slot& s = slots[id.slot & (kChunkSize - 1)];
    if (s.generation.load(std::memory_order_acquire) != id.generation) return nullptr;
    return s.object.load(std::memory_order_acquire);
  }
  std::size_t liveCount() const;

 private:
  HandleTable();
  static constexpr std::uint32_t kChunkBits = 12;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr std::uint32_t kMaxChunks = 1u << 14;  // 67M slots

  struct Slot {
    std::atomic<Object*> object{nullptr};
    std::atomic<std::uint32_t> generation{1};
  };

  std::atomic<Slot*> chunks_[kMaxChunks];
  mutable std::mutex mutex_;
  std::vector<std::uint32_t> free_;
  std::uint32_t next_ = 1;
  std::size_t live_ = 0;
};

}  // namespace fw
