#pragma once
// A character using what lies below it: allowed.
#include "bike/controlHub.h"
#include "common/RideLink.h"
#include "levels/LevelSpec.h"
