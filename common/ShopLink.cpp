/*
 * Passes a coin reward to the connected function, or adds it to the stored balance itself when
 * there is none.
 */
#include "common/ShopLink.h"

#include <set>

#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace fw {

namespace {

ShopLink::GrantCoins& grant() {
  static ShopLink::GrantCoins g = nullptr;
  return g;
}

}  // namespace

void ShopLink::connect(GrantCoins g) { grant() = g; }

bool ShopLink::grantCoins(int coins, std::uint64_t rewardId) {
  if (grant() != nullptr) return grant()(coins, rewardId);
  static bool reported = false;
  if (!reported) {
    reported = true;
    Log::error("CONFIG",
               "ShopLink.grantCoins: no bicycle screen connected (the front end's components are not "
               "registered); coins go straight to the store");
  }
  // Kept in memory for this run, and filled by the fallback path only.
  static std::set<std::uint64_t> paid;
  // The amount is tested first, so a refused amount does not use up its id. Id 0 is not tracked:
  // 50 coins sent twice add 100 with id 0, but 50 with id 7.
  if (coins < 1 || (rewardId != 0 && !paid.insert(rewardId).second)) return false;
  Prefs::setInt(PrefKeys::kTotalCash, Prefs::getInt(PrefKeys::kTotalCash, 0) + coins);
  return true;
}

}  // namespace fw
