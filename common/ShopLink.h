#pragma once
// What the ads folder asks of the bicycle screen without including frontend/:
// coins paid by a rewarded video. The front end connects its grant
// (CarSelection::grantCoins: "TotalCash" += coins, the live screen's coin
// text refreshed, a reward id paid once) when it registers its components.
//
// Before anything is connected the coins are still written to "TotalCash"
// (a paid video must never lose its coins), with a configuration error
// logged once.
#include <cstdint>

namespace fw {

class ShopLink {
 public:
  using GrantCoins = bool (*)(int coins, std::uint64_t rewardId);

  static void connect(GrantCoins grant);
  // False when refused (coins below 1, or a reward id paid already).
  static bool grantCoins(int coins, std::uint64_t rewardId);
};

}  // namespace fw
