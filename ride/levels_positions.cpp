/*
 * Reads the stored mode, level and car and applies them to the scene in two steps. awake() leaves
 * one level of the mode's list active, and start() then copies the pose of the matching start
 * object to the chosen car. Both read the same level key, so the level and start lists of a mode
 * must be in the same order.
 */
#include "ride/levels_positions.h"

#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace fw {

Ref<levels_positions> levels_positions::instance;

namespace {

const char* levelKey(int mode) {
  // Everything except 1 and 2 falls to the third key, so callers rule out modes outside 1..3
  // first.
  return mode == 1 ? PrefKeys::kM1LevelNbr : mode == 2 ? PrefKeys::kM2LevelNbr : PrefKeys::kM3LevelNbr;
}

// The position to use in `list` for the stored `value`: itself, or 0 after a
// configuration error.
std::size_t checked(const std::vector<Ref<GameObject>>& list, int value, const char* what) {
  // In a list of 5, value 4 passes, while 5 and -1 are logged and give 0. The list must not be
  // empty, since 0 is returned without a further check.
  if (value >= 0 && value < static_cast<int>(list.size())) return static_cast<std::size_t>(value);
  Log::error("CONFIG",
             str("levels_positions: ", what, " has no entry ", value, " (", list.size(), " entries); using entry 0"));
  return 0;
}

}  // namespace

void levels_positions::awake() {
  instance = this;
  const int mode = Prefs::getInt(PrefKeys::kMode);
  if (mode < 1 || mode > 3) return;
  std::vector<Ref<GameObject>>& levels = mode == 1 ? levelsMode1 : mode == 2 ? levelsMode2 : levelsMode3;
  if (levels.empty()) return;
  const std::size_t chosen = checked(levels, Prefs::getInt(levelKey(mode)), "the mode's level list");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Switches the other levels off as well as the chosen one on, whatever state the scene was
    // saved in; empty references are skipped.
    if (GameObject* level = levels[i].get()) level->setActive(i == chosen);
  }
}

void levels_positions::start() {
  const int mode = Prefs::getInt(PrefKeys::kMode);
  if (mode < 1 || mode > 3) return;
  std::vector<Ref<GameObject>>& starts = mode == 1 ? startpositionsM1 : mode == 2 ? startpositionsM2 : startpositionsM3;
  if (starts.empty() || Cars.empty()) return;
  GameObject* start = starts[checked(starts, Prefs::getInt(levelKey(mode)), "the mode's start list")].get();
  GameObject* car = Cars[checked(Cars, Prefs::getInt(PrefKeys::kSelectedCar, 0), "Cars")].get();
  // An entry can exist and still be an empty reference; the car then stays where it is.
  if (start == nullptr || car == nullptr) return;
  car->transform()->setPosition(start->transform()->position());
  car->transform()->setRotation(start->transform()->rotation());
}

void levels_positions::describe(Reflect<levels_positions>& r) {
  r.field("startpositionsM1", &levels_positions::startpositionsM1);
  r.field("startpositionsM2", &levels_positions::startpositionsM2);
  r.field("startpositionsM3", &levels_positions::startpositionsM3);
  r.field("levelsMode1", &levels_positions::levelsMode1);
  r.field("levelsMode2", &levels_positions::levelsMode2);
  r.field("levelsMode3", &levels_positions::levelsMode3);
  r.field("Cars", &levels_positions::Cars);
}

}  // namespace fw
