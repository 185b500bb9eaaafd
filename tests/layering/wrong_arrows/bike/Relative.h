#pragma once
// A relative path around the include root, up into characters/: not allowed.
#include "../characters/CharacterAI.h"
