/*
 * Gets a level description, handed over or read from a file, and turns it into child objects of
 * its own game object. The builders return loose objects, which the world adopts under this root,
 * the trial's after the course's. A refused file or a SceneError from a builder ends in the log.
 */
#include "levels/LevelCourse.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelFile.h"
#include "levels/TrialBuilder.h"

namespace fw {

void LevelCourse::awake() {
  if (built_) return;
  // Set before the steps that can fail, so a refused level is not read and logged again.
  built_ = true;
  if (!spec) {
    if (file.empty()) {
      Log::error("LEVEL", str(describePath(), ": no level description and no file"));
      return;
    }
    LevelFile::Result read = LevelFile::load(Content::path(file));
    if (!read.ok()) {
      Log::error("LEVEL", str("level refused: ", read.error));
      return;
    }
    spec = read.spec;
  }
  try {
    for (auto& child : LevelBuilder::build(*spec, world()->scenes().templates())) {
      world()->adopt(std::move(child), gameObject());
    }
    if (spec->trial.present) {
      for (auto& child : TrialBuilder::build(*spec, world()->scenes().templates())) {
        world()->adopt(std::move(child), gameObject());
      }
    }
  } catch (const SceneError& e) {
    Log::error("LEVEL", str(spec->file, ": the course does not build: ", e.what()));
  }
}

void LevelCourse::describe(Reflect<LevelCourse>& r) { r.field("file", &LevelCourse::file); }

}  // namespace fw
