#pragma once
// The engine using the game: not allowed.
#include "common/PrefKeys.h"
