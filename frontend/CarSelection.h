#pragma once
// The bicycle shop: one bicycle at a time on the turntable, its price or its
// select button, its stat bars; browse, buy with coins, confirm.
//
// Rules:
//   - on creation the screen registers as `instance` (cleared when it goes)
//     and shows the stored "Player"; a stored index outside `myCars` shows
//     bicycle 0 and is logged as a configuration error;
//   - on its first frame bicycle 0 is owned ("Player0" = 1; every bicycle in
//     test mode), the balance is shown and the bicycle on show is laid out;
//   - PurchaseCar buys the bicycle on show only when it is not owned yet and
//     the balance covers its price (a balance equal to the price buys):
//     "TotalCash" -= price, "Player" + index = 1. Too small a balance shows
//     `notEnoughCash` for 2 s (game time) and changes nothing;
//   - SelectedCar stores "Player" = the bicycle on show, only when it is owned;
//   - coins granted by a rewarded video (IncreaseCash: 200 per "cash"
//     reward; After_WatchVideo: 500) go through grantCoins, which always
//     writes "TotalCash" (with or without a screen) and refreshes the text
//     only on a live screen; a reward with an id pays once.
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "frontend/Cars.h"

namespace fw {

class CarSelection : public Component {
 public:
  static constexpr int kWatchVideoCoins = 500;
  static constexpr float kNoticeSeconds = 2.0f;

  static inline Ref<CarSelection> instance;

  std::vector<Ref<Cars>> myCars;
  int SeclectedCarIndex = 0;
  Ref<GameObject> buy;
  Ref<GameObject> select;
  Ref<Text> TotalCash;
  Ref<Text> carPrice;
  Ref<GameObject> notEnoughCash;
  Ref<Text> carName;    // optional: the name of the bicycle on show
  Ref<Text> stateText;  // optional: "Owned", "Riding" or "Not in this build"

  void awake() override;
  void start() override;
  void onDestroy() override;

  void NextCar();
  void PrevCar();
  void PurchaseCar();
  void HideNoEnoughCash();
  void SelectedCar();
  void CheckIfVehicleISUnlocked();
  void ShowCash();
  void IncreaseCash(int coins);
  void After_WatchVideo();

  // Adds `coins` to "TotalCash" and refreshes a live screen. A nonzero
  // `rewardId` pays only the first time it is seen in this run; false when
  // refused (an id already paid, or coins below 1).
  static bool grantCoins(int coins, std::uint64_t rewardId = 0);

  static bool isOwned(int index);

  static void describe(Reflect<CarSelection>& r);

 private:
  Cars* entry(int index) const;
  void buildModels();
  int count() const { return static_cast<int>(myCars.size()); }

  static std::set<std::uint64_t>& paidRewards();
};

}  // namespace fw
