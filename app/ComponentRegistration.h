#pragma once
// Every engine and game component class is registered here by name, so that
// scene files, buttons, animation events and scheduled calls can reach it:
//   TypeRegistry::instance().add<GameManager>("GameManager");
namespace fw {

// Safe to call more than once.
void registerComponents();

}  // namespace fw
