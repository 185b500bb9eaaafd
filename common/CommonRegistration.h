#pragma once
// Registers the component classes the whole game shares (the sound manager)
// with the type registry; called once at start-up.
namespace fw {
void registerCommonComponents();
}
