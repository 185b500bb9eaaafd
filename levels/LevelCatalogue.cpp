/*
 * Turns two folders of numbered level files into the two level lists of the game manager. awake
 * checks the settings and then handles one set after the other: list looks up and reads the files,
 * and awake makes an inactive object with a LevelCourse for each good one. Each new list is filled
 * on the side and moved over the old one at the end of its set, so whatever the list held before
 * is replaced.
 */
#include "levels/LevelCatalogue.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "levels/LevelCourse.h"
#include "levels/LevelFile.h"

namespace fw {

namespace {

constexpr int kMaxLevelsPerSet = 99;

std::string twoDigits(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

}  // namespace

std::filesystem::path LevelCatalogue::levelFile(const std::string& set, int number) {
  return Content::path(str("levels/", set, "/", twoDigits(number), ".json"));
}

// Numbers run from 1, so a count below 1 gives an empty list. With the error_code overload, exists
// returns false instead of throwing, so a path that cannot be queried counts as Missing too.
std::vector<LevelCatalogue::Entry> LevelCatalogue::list(const std::string& set, int count) {
  std::vector<Entry> out;
  for (int n = 1; n <= count; ++n) {
    Entry e;
    e.number = n;
    e.file = levelFile(set, n);
    std::error_code ec;
    if (!std::filesystem::exists(e.file, ec)) {
      e.status = Entry::Status::Missing;
    } else {
      LevelFile::Result read = LevelFile::load(e.file);
      e.status = read.ok() ? Entry::Status::Ready : Entry::Status::Refused;
      e.error = read.error;
      e.spec = read.spec;
    }
    out.push_back(std::move(e));
  }
  return out;
}

void LevelCatalogue::awake() {
  if (!gameManager) {
    Log::error("CONFIG", str(describePath(), ": no gameManager to fill"));
    return;
  }
  // Has to come before the cast to std::size_t below, where -1 would become a huge element count.
  if (levelsPerSet < 1 || levelsPerSet > kMaxLevelsPerSet) {
    Log::error("CONFIG", str(describePath(), ": levelsPerSet ", levelsPerSet, " outside 1..", kMaxLevelsPerSet,
                             "; using ", LevelLists::kLevelsPerMode));
    levelsPerSet = LevelLists::kLevelsPerMode;
  }
  GameObject* parent = container ? container.get() : gameObject();
  // Holds references, so that the final move lands in gameManager's own vectors.
  struct Set {
    const std::string& name;
    std::vector<LevelData>& levels;
  };
  for (const Set& set : {Set{oldLevelsSet, gameManager->oldLevels}, Set{newLevelsSet, gameManager->newLevels}}) {
    GameObject* setObject = world()->adopt(std::make_unique<GameObject>(set.name), parent);
    std::vector<LevelData> levels(static_cast<std::size_t>(levelsPerSet));
    std::string missing;
    int ready = 0;
    for (Entry& e : list(set.name, levelsPerSet)) {
      if (e.status == Entry::Status::Missing) {
        missing += (missing.empty() ? "" : ", ") + twoDigits(e.number);
        continue;
      }
      if (e.status == Entry::Status::Refused) {
        Log::error("LEVEL", str("level refused: ", e.error));
        continue;
      }
      auto root = std::make_unique<GameObject>(twoDigits(e.number));
      // Switched off before the world adopts it, so that LevelCourse::awake does not build the
      // course during loading.
      root->setActive(false);
      root->addComponent<LevelCourse>()->spec = e.spec;
      // Slots go by number, not by arrival: with 02 missing, 03 still lands at index 2 and index 1
      // keeps an empty LevelData.
      LevelData& slot = levels[static_cast<std::size_t>(e.number - 1)];
      slot.levelObj = world()->adopt(std::move(root), setObject);
      slot.levelTime = e.spec->timeLimit;
      ++ready;
    }
    if (!missing.empty()) {
      Log::warn("LEVEL", str(set.name, ": no level file for slots ", missing, " (",
                             levelFile(set.name, 1).parent_path().string(), "/NN.json)"));
    }
    Log::info("LEVEL", str(set.name, ": ", ready, " of ", levelsPerSet, " levels ready"));
    set.levels = std::move(levels);
  }
}

void LevelCatalogue::describe(Reflect<LevelCatalogue>& r) {
  r.field("gameManager", &LevelCatalogue::gameManager);
  r.field("container", &LevelCatalogue::container);
  r.field("oldLevelsSet", &LevelCatalogue::oldLevelsSet);
  r.field("newLevelsSet", &LevelCatalogue::newLevelsSet);
  r.field("levelsPerSet", &LevelCatalogue::levelsPerSet);
}

}  // namespace fw
