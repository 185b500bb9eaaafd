/*
 * Keeps one process-wide, mutex-guarded list of released GPU handles, which take() empties in a
 * single step, and numbers contexts from an atomic counter.
 */
#include "engine/render/GpuGarbage.h"

#include <atomic>

namespace fw {

namespace {
std::mutex& garbageMutex() {
  static std::mutex m;
  return m;
}
std::vector<GpuGarbage::Entry>& garbage() {
  static std::vector<GpuGarbage::Entry> g;
  return g;
}
}  // namespace

void GpuGarbage::release(Kind kind, const GpuHandle& handle) {
  if (!handle.uploaded()) return;
  std::lock_guard<std::mutex> lock(garbageMutex());
  garbage().push_back({kind, handle});
}

std::vector<GpuGarbage::Entry> GpuGarbage::take() {
  std::lock_guard<std::mutex> lock(garbageMutex());
  std::vector<Entry> out;
  // Swapping under the lock puts a concurrent release either in this batch or in the next.
  out.swap(garbage());
  return out;
}

std::size_t GpuGarbage::pending() {
  std::lock_guard<std::mutex> lock(garbageMutex());
  return garbage().size();
}

std::uint64_t GpuGarbage::newContextId() {
  // Starts at 1 because context 0 means nothing uploaded.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

}  // namespace fw
