#pragma once
// Registers the ride's component classes (GameManager, the level catalogue and
// the course components) with the type registry; called once at start-up.
namespace fw {
void registerRideComponents();
}
