#pragma once
// The level model using the bicycle kit above it: not allowed.
#include <bike/bicycle_code.h>
