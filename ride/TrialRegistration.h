#pragma once
// Registers the time-trial components (GameController and its course parts).
namespace fw {

void registerTrialComponents();

}  // namespace fw
