#pragma once
// The preference calls the game makes: fw::Prefs::getInt("Level"),
// fw::Prefs::setFloat("Volume", 0.5f). They act on PrefStore::current(); when
// no store is current (a tool or test that never opened one) they use one
// process-wide memory-only store and log a single warning.
#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

class PrefStore;

class Prefs {
 public:
  Prefs() = delete;

  static std::int32_t getInt(std::string_view key);
  static std::int32_t getInt(std::string_view key, std::int32_t def);
  static float getFloat(std::string_view key);
  static float getFloat(std::string_view key, float def);
  static std::string getString(std::string_view key);
  static std::string getString(std::string_view key, std::string_view def);

  static void setInt(std::string_view key, std::int32_t value);
  static void setFloat(std::string_view key, float value);
  static void setString(std::string_view key, std::string_view value);

 private:
  static PrefStore& store();
};

}  // namespace fw
