#pragma once
// Registers the front end's component classes (the sound settings panel, the
// button click sound and the loading panels) with the type registry; called
// once at start-up.
namespace fw {
void registerFrontendComponents();
}
