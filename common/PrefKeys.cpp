#include "common/PrefKeys.h"

namespace fw {
namespace {

// Prefix followed directly by the number in plain decimal: no sign for the
// non-negative values the game uses, no leading zeros, no separator. A
// negative number (a caller's bug) keeps its minus sign and so names a key no
// one else uses instead of aliasing a valid one.
std::string withNumber(const char* prefix, int number) { return std::string(prefix) + std::to_string(number); }

std::string withName(const char* prefix, std::string_view name) {
  std::string key(prefix);
  key.append(name);
  return key;
}

}  // namespace

std::string PrefKeys::levelPassed(int mode) { return withNumber(kLevelPassedPrefix, mode); }
std::string PrefKeys::playerOwned(int index) { return withNumber(kPlayerPrefix, index); }
std::string PrefKeys::bestTimeKey(int mode, int level) {
  return withNumber(kBestTimePrefix, mode) + "_" + std::to_string(level);
}
std::string PrefKeys::bestCoinsKey(int mode, int level) {
  return withNumber(kBestCoinsPrefix, mode) + "_" + std::to_string(level);
}
std::string PrefKeys::bestMedalKey(int mode, int level) {
  return withNumber(kBestMedalPrefix, mode) + "_" + std::to_string(level);
}
std::string PrefKeys::tries(int level) { return withNumber(kTriesPrefix, level); }
std::string PrefKeys::animation(std::string_view objectName) { return withName(kAnimationPrefix, objectName); }
std::string PrefKeys::animationIdle(std::string_view objectName) { return withName(kAnimationIdlePrefix, objectName); }
std::string PrefKeys::tauntAnimation(std::string_view objectName) {
  return withName(kTauntAnimationPrefix, objectName);
}

}  // namespace fw
