/*
 * Pairs each level component's class with the string name the type registry holds it under.
 */
#include "levels/LevelRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelCourse.h"

namespace fw {

void registerLevelComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<LevelCatalogue>("LevelCatalogue");
  r.add<LevelCourse>("LevelCourse");
}

}  // namespace fw
