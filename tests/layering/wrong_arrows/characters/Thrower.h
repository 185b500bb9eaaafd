#pragma once
// A character reaching up into the ride: not allowed.
#include "ride/GameManager.h"
