/*
 * Keeps one process-wide table of 32 layer names behind a mutex and turns names into indices and
 * bit masks.
 */
#include "engine/core/Layers.h"

#include <array>
#include <mutex>

#include "engine/core/Log.h"

namespace fw {

namespace {
std::mutex gMutex;
std::array<std::string, 32>& names() {
  static std::array<std::string, 32> table = [] {
    std::array<std::string, 32> t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    return t;
  }();
  return table;
}
}  // namespace

// The lowest index wins when two layers share a name. Unnamed slots are skipped, so an empty name
// gives -1 instead of the first free slot.
int Layers::nameToLayer(std::string_view name) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (int i = 0; i < 32; ++i) {
    if (!names()[static_cast<size_t>(i)].empty() && names()[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string Layers::layerToName(int layer) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (layer < 0 || layer > 31) return {};
  return names()[static_cast<size_t>(layer)];
}

void Layers::define(int layer, const std::string& name) {
  if (layer < 0 || layer > 31) {
    Log::error("CONFIG", str("layer ", layer, " outside 0..31"));
    return;
  }
  std::lock_guard<std::mutex> lock(gMutex);
  names()[static_cast<size_t>(layer)] = name;
}

// Must not hold gMutex here: nameToLayer locks it for each name, and std::mutex is not recursive.
// With the built-in names, Water and UI give 1<<4 | 1<<5 = 48.
std::uint32_t Layers::mask(std::initializer_list<std::string_view> list) {
  std::uint32_t m = 0;
  for (std::string_view n : list) {
    int l = nameToLayer(n);
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

}  // namespace fw
