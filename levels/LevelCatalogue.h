#pragma once
// Fills the ride's level lists from content/levels/ when the "GamePlay"
// scene loads (awake, before any start runs).
//
// `gameManager` is the ride's holder of the lists (a LevelLists: the
// GameManager). For each set (oldLevelsSet for GameManager.oldLevels,
// newLevelsSet for newLevels) it looks at levelsPerSet slots, content/levels/<Set>/01.json to
// <Set>/15.json, and reads every file that is there. Each good file becomes
// an inactive root "<Set>/<NN>" under `container` with a LevelCourse holding
// the description, and a list entry with that root and its time limit; the
// course objects themselves are built only when the ride switches the level
// on, which keeps the scene load to reading a few small files. A missing
// file leaves its slot empty (one log line per set names the missing
// slots); a refused file is logged with its file and position and leaves its
// slot empty; the other levels are unaffected. The lists always have
// levelsPerSet entries, so level numbers keep their positions.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "levels/LevelLists.h"
#include "levels/LevelSpec.h"

namespace fw {

class LevelCatalogue : public Component {
 public:
  Ref<LevelLists> gameManager;
  Ref<GameObject> container;  // parent of the sets' objects
  std::string oldLevelsSet = "SeaTracks";
  std::string newLevelsSet = "FunMode";
  int levelsPerSet = 15;

  // One slot of a set as found on disk.
  struct Entry {
    enum class Status { Ready, Missing, Refused };
    int number = 0;  // 1-based
    std::filesystem::path file;
    Status status = Status::Missing;
    std::string error;  // for Refused
    std::shared_ptr<const LevelSpec> spec;
  };

  // The slots 1..count of `set`, each read from its file.
  static std::vector<Entry> list(const std::string& set, int count);
  // content/levels/<set>/<NN>.json
  static std::filesystem::path levelFile(const std::string& set, int number);

  void awake() override;

  static void describe(Reflect<LevelCatalogue>& r);
};

}  // namespace fw
