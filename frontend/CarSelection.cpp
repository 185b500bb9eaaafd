/*
 * Runs a shop screen whose lasting state, the balance, the owned bicycles and the chosen one,
 * lives in the preferences. awake picks the index to show, and start builds the missing models,
 * writes the ownership flags and lays out the screen. Browsing changes only the index, while
 * buying and selecting write preferences; these paths end in CheckIfVehicleISUnlocked, which
 * redraws from the stored values. Coins arrive through the static grantCoins, which works without
 * a screen.
 */
#include "frontend/CarSelection.h"

#include "bike/BicycleStats.h"
#include "bike/bicycle_code.h"
#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Button.h"
#include "frontend/CycleFeatures.h"
#include "frontend/TestModeSwitch.h"

namespace fw {

namespace {
// Spelled as describe registers the method; keep the two the same when renaming.
constexpr const char* kHideNotice = "HideNoEnoughCash";
}  // namespace

// The set lives until the program ends, so an id stays paid when the shop is closed and opened
// again.
std::set<std::uint64_t>& CarSelection::paidRewards() {
  static std::set<std::uint64_t> paid;
  return paid;
}

bool CarSelection::isOwned(int index) { return Prefs::getInt(PrefKeys::playerOwned(index), 0) != 0; }

// Gives null both for an index out of range and for an empty list entry, so callers need one test.
Cars* CarSelection::entry(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return myCars[static_cast<std::size_t>(index)].get();
}

void CarSelection::awake() {
  instance = Ref<CarSelection>(this);
  const int stored = Prefs::getInt(PrefKeys::kPlayer, 0);
  // With an empty list even a stored 0 is out of range; the index is then 0 and entry returns null
  // for it.
  if (stored < 0 || stored >= count()) {
    Log::error("CONFIG", str(describePath(), ": stored \"", PrefKeys::kPlayer, "\" is ", stored, ", outside the ",
                             count(), " bicycles; showing bicycle 0"));
    SeclectedCarIndex = 0;
  } else {
    SeclectedCarIndex = stored;
  }
}

void CarSelection::onDestroy() {
  // Clears the handle only while it still points here, so a newer screen that has already
  // registered stays registered.
  if (instance.get() == this) instance = Ref<CarSelection>();
}

void CarSelection::buildModels() {
  TemplateLibrary& templates = world()->scenes().templates();
  for (int i = 0; i < count(); ++i) {
    Cars* car = entry(i);
    if (car == nullptr || car->Car || car->templateName.empty()) continue;
    GameObject* original = nullptr;
    try {
      original = templates.get(car->templateName);
    } catch (const SceneError& e) {
      // Caught for each bicycle, so one broken template does not stop the others. `original` stays
      // null and the check below skips this entry.
      Log::error("CONFIG", str("bicycle template \"", car->templateName, "\" does not build: ", e.what()));
    }
    if (original == nullptr) {
      Log::error("CONFIG", str(describePath(), ": bicycle ", i, " (", car->CarName, ") has no template \"",
                               car->templateName, "\"; it is shown as unavailable"));
      continue;
    }
    // Made under an inactive holder so nothing of the copy wakes before its
    // body is held still and its riding code is off.
    GameObject* holder = car->gameObject();
    const bool wasActive = holder->activeSelf();
    holder->setActive(false);
    GameObject* model = world()->instantiate(original, holder);
    model->transform()->setLocalPosition(glm::vec3(0.0f));
    model->transform()->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The copy sits under an inactive holder, so the search has to include inactive objects.
    for (Rigidbody* body : model->getComponentsInChildren<Rigidbody>(true)) {
      body->isKinematic = true;
      body->useGravity = false;
    }
    for (bicycle_code* code : model->getComponentsInChildren<bicycle_code>(true)) code->setEnabled(false);
    // Switched off before the holder gets its old state back, so the model stays hidden until
    // CheckIfVehicleISUnlocked shows it.
    model->setActive(false);
    holder->setActive(wasActive);
    car->Car = Ref<GameObject>(model);
    if (GameObject* props = car->CarProperties.get()) {
      if (CycleFeatures* bars = props->getComponent<CycleFeatures>()) {
        const BicycleStats stats = BicycleStats::fromTemplate(*original);
        bars->weightValue = stats.weight;
        bars->susspensionValue = stats.suspension;
        bars->handlingValue = stats.handling;
        bars->gripValue = stats.grip;
      }
    }
  }
}

void CarSelection::start() {
  // Models come first because available() depends on them, and the layout below reads both that
  // and the ownership flags.
  buildModels();
  const bool all = TestModeSwitch::on();
  for (int i = 0; i < count(); ++i) {
    if (i == 0 || all) Prefs::setInt(PrefKeys::playerOwned(i), 1);
  }
  ShowCash();
  CheckIfVehicleISUnlocked();
}

// Hides every model and stat panel, then shows those of the current index, so it can be called
// after any change. If the current entry is empty, it stops there and the texts and buttons keep
// their last state.
void CarSelection::CheckIfVehicleISUnlocked() {
  for (const Ref<Cars>& ref : myCars) {
    if (Cars* car = ref.get()) {
      if (GameObject* props = car->CarProperties.get()) props->setActive(false);
      if (GameObject* model = car->Car.get()) model->setActive(false);
    }
  }
  Cars* shown = entry(SeclectedCarIndex);
  if (shown == nullptr) return;
  if (GameObject* props = shown->CarProperties.get()) props->setActive(true);
  if (GameObject* model = shown->Car.get()) model->setActive(true);
  const bool owned = isOwned(SeclectedCarIndex);
  const bool available = shown->available();
  // The buy button disappears when it does not apply; the select button stays visible and is only
  // made unclickable.
  if (GameObject* b = buy.get()) b->setActive(!owned && available);
  if (GameObject* s = select.get()) {
    if (Button* button = s->getComponent<Button>()) button->interactable = owned && available;
  }
  if (Text* price = carPrice.get()) price->text = std::to_string(shown->carPrice);
  if (Text* name = carName.get()) name->text = shown->CarName;
  if (Text* state = stateText.get()) {
    if (!available)
      state->text = "Not in this build";
    else if (owned && Prefs::getInt(PrefKeys::kPlayer, 0) == SeclectedCarIndex)
      state->text = "Riding";
    else if (owned)
      state->text = "Owned";
    else
      state->text = "For sale";
  }
}

void CarSelection::NextCar() {
  if (count() == 0) return;
  // Wraps at the end: with 3 bicycles, index 2 goes to 0. PrevCar goes from 0 to 2.
  SeclectedCarIndex = SeclectedCarIndex + 1 >= count() ? 0 : SeclectedCarIndex + 1;
  CheckIfVehicleISUnlocked();
}

void CarSelection::PrevCar() {
  if (count() == 0) return;
  SeclectedCarIndex = SeclectedCarIndex <= 0 ? count() - 1 : SeclectedCarIndex - 1;
  CheckIfVehicleISUnlocked();
}

void CarSelection::PurchaseCar() {
  Cars* shown = entry(SeclectedCarIndex);
  if (shown == nullptr || !shown->available()) return;
  if (isOwned(SeclectedCarIndex)) {
    Log::info("SHOP", str("bicycle ", SeclectedCarIndex, " is owned already; nothing is charged"));
    CheckIfVehicleISUnlocked();
    return;
  }
  const int price = shown->carPrice;
  const int balance = Prefs::getInt(PrefKeys::kTotalCash, 0);
  // With a price of 300, a balance of 300 buys and leaves 0, while 299 only raises the notice.
  if (balance < price) {
    if (GameObject* notice = notEnoughCash.get()) notice->setActive(true);
    invoke(kHideNotice, kNoticeSeconds);
    return;
  }
  Log::info("SHOP", "Purchase");
  Prefs::setInt(PrefKeys::kTotalCash, balance - price);
  Prefs::setInt(PrefKeys::playerOwned(SeclectedCarIndex), 1);
  ShowCash();
  CheckIfVehicleISUnlocked();
}

void CarSelection::HideNoEnoughCash() {
  if (GameObject* notice = notEnoughCash.get()) notice->setActive(false);
  // Drops the pending timer when the notice is closed by hand. Otherwise, if it is closed after 1
  // s and raised again at 1.5 s, the first timer would hide it at 2 s instead of 3.5 s.
  cancelInvoke(kHideNotice);
}

void CarSelection::SelectedCar() {
  if (entry(SeclectedCarIndex) == nullptr || !isOwned(SeclectedCarIndex)) {
    Log::info("SHOP", str("bicycle ", SeclectedCarIndex, " is not owned; \"Player\" stays"));
    return;
  }
  Prefs::setInt(PrefKeys::kPlayer, SeclectedCarIndex);
  // The time trials ride the same bicycle.
  Prefs::setInt(PrefKeys::kSelectedCar, SeclectedCarIndex);
  CheckIfVehicleISUnlocked();
}

void CarSelection::ShowCash() {
  if (Text* text = TotalCash.get()) text->text = std::to_string(Prefs::getInt(PrefKeys::kTotalCash, 0));
}

bool CarSelection::grantCoins(int coins, std::uint64_t rewardId) {
  // Tested before the id is recorded, so a refused amount does not use up its reward id. An id of
  // 0 is not recorded and can pay again.
  if (coins < 1) return false;
  if (rewardId != 0 && !paidRewards().insert(rewardId).second) {
    Log::warn("SHOP", str("reward ", rewardId, " was paid already; not paid again"));
    return false;
  }
  Prefs::setInt(PrefKeys::kTotalCash, Prefs::getInt(PrefKeys::kTotalCash, 0) + coins);
  if (CarSelection* live = instance.get()) live->ShowCash();
  return true;
}

void CarSelection::IncreaseCash(int coins) { grantCoins(coins); }

void CarSelection::After_WatchVideo() {
  Prefs::setInt(PrefKeys::kCoin, 1);
  grantCoins(kWatchVideoCoins);
}

void CarSelection::describe(Reflect<CarSelection>& r) {
  r.field("myCars", &CarSelection::myCars);
  // awake replaces the scene's value with the stored one or with 0.
  r.field("SeclectedCarIndex", &CarSelection::SeclectedCarIndex);
  r.field("buy", &CarSelection::buy);
  r.field("select", &CarSelection::select);
  r.field("TotalCash", &CarSelection::TotalCash);
  r.field("carPrice", &CarSelection::carPrice);
  r.field("notEnoughCash", &CarSelection::notEnoughCash);
  r.field("carName", &CarSelection::carName);
  r.field("stateText", &CarSelection::stateText);
  r.method("NextCar", &CarSelection::NextCar);
  r.method("PrevCar", &CarSelection::PrevCar);
  r.method("PurchaseCar", &CarSelection::PurchaseCar);
  r.method("HideNoEnoughCash", &CarSelection::HideNoEnoughCash);
  r.method("SelectedCar", &CarSelection::SelectedCar);
  r.method("CheckIfVehicleISUnlocked", &CarSelection::CheckIfVehicleISUnlocked);
  r.method("ShowCash", &CarSelection::ShowCash);
  r.method("IncreaseCash", &CarSelection::IncreaseCash);
  r.method("After_WatchVideo", &CarSelection::After_WatchVideo);
}

}  // namespace fw
