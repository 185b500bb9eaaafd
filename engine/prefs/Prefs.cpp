/*
 * Forwards each static preference call to the store that is current at that moment, or to a
 * private in-memory one. The two never exchange values: what was set in the fallback is not seen
 * once a real store becomes current.
 */
#include "engine/prefs/Prefs.h"

#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace fw {

PrefStore& Prefs::store() {
  // Looked up afresh on every call, since the pointer is not owned and clears itself when that
  // store is destroyed.
  if (PrefStore* current = PrefStore::current()) return *current;
  // Created on first use and kept for the rest of the process.
  static std::unique_ptr<PrefStore> fallback;
  static std::once_flag once;
  // Threads racing here wait until one has built the fallback, so the dereference below finds it
  // set.
  std::call_once(once, [] {
    fallback = PrefStore::openInMemory();
    Log::warn("PREFS", "no preference store is open; values are kept in memory only for this run");
  });
  return *fallback;
}

std::int32_t Prefs::getInt(std::string_view key) { return store().getInt(key); }
std::int32_t Prefs::getInt(std::string_view key, std::int32_t def) { return store().getInt(key, def); }
float Prefs::getFloat(std::string_view key) { return store().getFloat(key); }
float Prefs::getFloat(std::string_view key, float def) { return store().getFloat(key, def); }
std::string Prefs::getString(std::string_view key) { return store().getString(key); }
std::string Prefs::getString(std::string_view key, std::string_view def) { return store().getString(key, def); }

// The store's saved-or-not result is dropped here; code that needs it calls PrefStore directly.
void Prefs::setInt(std::string_view key, std::int32_t value) { store().setInt(key, value); }
void Prefs::setFloat(std::string_view key, float value) { store().setFloat(key, value); }
void Prefs::setString(std::string_view key, std::string_view value) { store().setString(key, value); }

}  // namespace fw
