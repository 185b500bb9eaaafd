#pragma once
// Registers the ride's component classes (GameManager and the course
// components) with the type registry and connects the ride's answers to
// RideLink; called once at start-up.
namespace fw {
void registerRideComponents();
}
