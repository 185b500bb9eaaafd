#pragma once
// The front end using its peer, advertising: not allowed.
#include "ads/Banner.h"
