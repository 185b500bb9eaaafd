#pragma once
// Registers the characters beside the course (throwers, taunters and the two
// kinds of spectator) and the objects they throw with the type registry;
// called once at start-up.
namespace fw {
void registerCharacterComponents();
}
