/*
 * Turns a numbered set of level files into switched-off level objects and matching spawn points,
 * and hands both to the game controller. awake() checks its settings, creates one object for the
 * set, then walks the catalogue's entries and fills the same slot in both controller lists for
 * each ready one. An entry that is not ready is logged and skipped.
 */
#include "ride/TrialCatalogue.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelCourse.h"
#include "ride/GameController.h"

namespace fw {

void TrialCatalogue::awake() {
  if (!gameController) {
    Log::error("CONFIG", str(describePath(), ": no gameController to fill"));
    return;
  }
  if (count < 1 || count > kMaxCount) {
    Log::error("CONFIG", str(describePath(), ": count ", count, " outside 1..", kMaxCount, "; using 40"));
    count = 40;
  }
  // Without a container the set hangs under this component's own object.
  GameObject* parent = container ? container.get() : gameObject();
  GameObject* setObject = world()->adopt(std::make_unique<GameObject>(set), parent);
  GameController& gc = *gameController;
  // Both lists get their full length first, so a skipped file leaves an empty reference and the
  // levels after it keep their index.
  gc.Levels.assign(static_cast<std::size_t>(count), Ref<GameObject>());
  gc.Levels_SpawnPoints.assign(static_cast<std::size_t>(count), Ref<GameObject>());
  int ready = 0;
  for (LevelCatalogue::Entry& e : LevelCatalogue::list(set, count)) {
    if (e.status != LevelCatalogue::Entry::Status::Ready) {
      Log::error("LEVEL", e.status == LevelCatalogue::Entry::Status::Missing ? str("no trial file ", e.file.string())
                                                                             : str("trial refused: ", e.error));
      continue;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%02d", e.number);
    auto root = std::make_unique<GameObject>(name);
    // Switched off before it is adopted, so the world never holds this root in an active state.
    root->setActive(false);
    root->addComponent<LevelCourse>()->spec = e.spec;
    // File numbers start at 1 and slots at 0: number 7 is named "07" and goes to slot 6.
    const std::size_t slot = static_cast<std::size_t>(e.number - 1);
    gc.Levels[slot] = world()->adopt(std::move(root), setObject);
    // The start pose, as the level's own StartPoint (built only with the course).
    const LevelSpec::Surface s = e.spec->surfaceAt(e.spec->startAt);
    auto spawn = std::make_unique<GameObject>(str(name, " Spawn"));
    spawn->transform()->setPosition(s.point + glm::vec3(e.spec->startOffset, LevelBuilder::kStartLift, 0.0f));
    // The slope changes sign as it becomes the x angle: a slope of 5 gives -5, with no turn about
    // y or z.
    spawn->transform()->setRotation(Euler::toQuat(glm::vec3(-s.slope, 0.0f, 0.0f)));
    gc.Levels_SpawnPoints[slot] = world()->adopt(std::move(spawn), setObject);
    ++ready;
  }
  Log::info("LEVEL", str(set, ": ", ready, " of ", count, " trials ready"));
}

void TrialCatalogue::describe(Reflect<TrialCatalogue>& r) {
  r.field("gameController", &TrialCatalogue::gameController);
  r.field("container", &TrialCatalogue::container);
  r.field("set", &TrialCatalogue::set);
  r.field("count", &TrialCatalogue::count);
}

}  // namespace fw
