#pragma once
// Registers the level components (the level catalogue and the level course
// that builds a level's objects) with the type registry; called once at
// start-up.
namespace fw {
void registerLevelComponents();
}
