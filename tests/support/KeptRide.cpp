/*
 * Hands back the first ride listed under the data folder's replays, noting a non-fatal test
 * failure unless exactly one exists.
 */
#include "tests/support/KeptRide.h"

#include <vector>

#include <gtest/gtest.h>

#include "ride/ReplayStore.h"

namespace fw {

std::filesystem::path onlyKeptRide(const std::filesystem::path& data) {
  const std::vector<std::filesystem::path> rides = ReplayStore(data / "replays").lastRides();
  EXPECT_EQ(rides.size(), 1u);
  return rides.empty() ? std::filesystem::path{} : rides.front();
}

}  // namespace fw
