#pragma once
// The front end using its peer, the remote services: not allowed.
#include "services/Remote.h"
