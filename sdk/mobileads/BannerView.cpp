/*
 * Puts a network banner on the HouseAdStage and reports load results as events. The constructor
 * takes a slot on the stage; loadAd gets a decision from AdInventory, and the stage delivers it
 * after the latency to fill that slot. Visibility and position are also kept here, so changes made
 * before the answer arrives still apply.
 */
#include "sdk/mobileads/BannerView.h"

#include <utility>

#include "sdk/houseads/AdInventory.h"
#include "sdk/houseads/HouseAdStage.h"

namespace fw {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {
  if (HouseAdStage* stage = HouseAdStage::get()) {
    slot_ = stage->addBanner();
    // A full-width banner takes the window's width now, as the network measures it.
    if (size_.adaptive && size_.width == AdSize::kFullWidth) {
      // A measured width of 960 units gives a 960 × 90 banner: a tenth would be 96, but the height
      // stops at 90.
      size_ = AdSize::currentOrientationAnchoredAdaptive(static_cast<int>(stage->canvasWidthDp()));
    }
  }
}

BannerView::~BannerView() { destroy(); }

std::shared_ptr<BannerView> BannerView::create(const std::string& unitId, AdSize size, AdPosition position) {
  return std::make_shared<BannerView>(unitId, size, position);
}

void BannerView::loadAd(const AdRequest& /*request*/) {
  HouseAdStage* stage = HouseAdStage::existing();
  if (destroyed_ || stage == nullptr) return;
  AdInventory::Decision d = AdInventory::instance().decide(unitId_);
  std::weak_ptr<BannerView> self = weak_from_this();
  // The task holds a weak pointer, so a pending load does not keep the banner alive. Once locked,
  // the banner survives until the handlers return, even if one drops the last other reference.
  stage->after(d.latencySeconds, HandleId{}, [self, d]() {
    auto b = self.lock();
    HouseAdStage* st = HouseAdStage::existing();
    if (!b || b->destroyed_ || st == nullptr) return;
    if (d.outcome != AdInventory::Decision::Outcome::Filled) {
      b->OnAdFailedToLoad.raise(AdEventArgs{b->unitId_, d.message});
      return;
    }
    b->loaded_ = true;
    st->setBanner(b->slot_, d.creative, {static_cast<float>(b->size_.width), static_cast<float>(b->size_.height)},
                  static_cast<int>(b->position_));
    // A banner hidden during the latency therefore loads without appearing.
    st->setBannerVisible(b->slot_, b->visible_);
    b->OnAdLoaded.raise(AdEventArgs{b->unitId_, {}});
  });
}

void BannerView::show() {
  if (destroyed_) return;
  visible_ = true;
  if (HouseAdStage* st = HouseAdStage::existing()) st->setBannerVisible(slot_, true);
}

void BannerView::hide() {
  if (destroyed_) return;
  visible_ = false;
  if (HouseAdStage* st = HouseAdStage::existing()) st->setBannerVisible(slot_, false);
}

void BannerView::setPosition(AdPosition position) {
  if (destroyed_) return;
  position_ = position;
  if (HouseAdStage* st = HouseAdStage::existing()) st->setBannerPosition(slot_, static_cast<int>(position));
}

void BannerView::destroy() {
  if (destroyed_) return;
  // The destructor calls destroy too, so this flag keeps the slot from being removed twice.
  destroyed_ = true;
  if (HouseAdStage* st = HouseAdStage::existing()) st->removeBanner(slot_);
}

bool BannerView::onScreen() const {
  HouseAdStage* st = HouseAdStage::existing();
  return !destroyed_ && st != nullptr && st->bannerVisible(slot_);
}

float BannerView::heightInPixels() const {
  HouseAdStage* st = HouseAdStage::existing();
  return st ? st->bannerPixels(slot_).y : 0.0f;
}

float BannerView::widthInPixels() const {
  HouseAdStage* st = HouseAdStage::existing();
  return st ? st->bannerPixels(slot_).x : 0.0f;
}

}  // namespace fw
