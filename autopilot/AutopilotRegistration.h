#pragma once
// Registers the autopilot's component class with the type registry; called
// once at start-up.
namespace fw {
void registerAutopilotComponents();
}
