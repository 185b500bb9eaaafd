#pragma once
// The one ride a test's run of the program kept in its data folder.
#include <filesystem>

namespace fw {

// The data folder's only kept ride (replays/ride-*.fwreplay); a test
// failure when there is not exactly one (then the first, or an empty path).
std::filesystem::path onlyKeptRide(const std::filesystem::path& data);

}  // namespace fw
