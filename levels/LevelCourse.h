#pragma once
// On a level's root object: builds the level's course objects (LevelBuilder)
// as children of the root the first time the root is switched on, so a
// scene that holds every level pays only for the one that rides.
//
// The description comes from the level catalogue (`spec`, read when the
// scene loaded) or, when none was handed over, from `file` (a path below
// content/, read when the root is first switched on). A file that is refused
// or a course that does not build is logged; the root then stays empty.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "levels/LevelSpec.h"

namespace fw {

class LevelCourse : public Component {
 public:
  std::string file;  // "levels/SeaTracks/01.json"
  std::shared_ptr<const LevelSpec> spec;

  void awake() override;
  bool built() const { return built_; }

  static void describe(Reflect<LevelCourse>& r);

 private:
  bool built_ = false;
};

}  // namespace fw
