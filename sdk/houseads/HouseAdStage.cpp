/*
 * Draws house ads over the game on one lasting canvas: banners in numbered slots, and one
 * full-screen ad at a time, either a card or a rewarded video. Opening a full-screen ad saves the
 * game's time scale and audio pause, then stops both; finishClose() puts them back and tells the
 * opener. Delayed answers, countdowns and the close button are driven by update() from clock_,
 * which adds up unscaled time and so keeps running while the ad holds the game still.
 */
#include "sdk/houseads/HouseAdStage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"

namespace fw {

Ref<HouseAdStage> HouseAdStage::instance_;

namespace {

GameObject* child(GameObject* parent, const std::string& name) {
  GameObject* o = parent->world()->createObject(name);
  o->transform()->setParent(parent->transform(), false);
  return o;
}

// Fills the parent, less the inset: with stretched anchors sizeDelta is relative to the parent, so
// an inset of 8 gives -16, a size 16 smaller each way.
RectTransform* stretch(GameObject* o, glm::vec2 inset = {0.0f, 0.0f}) {
  auto* rt = o->addComponent<RectTransform>();
  rt->anchorMin = {0.0f, 0.0f};
  rt->anchorMax = {1.0f, 1.0f};
  rt->sizeDelta = -inset * 2.0f;
  return rt;
}

// The anchors give the text's share of the parent, and the -24 makes it 24 units narrower than
// that, so text does not touch the edges.
Text* label(GameObject* parent, const std::string& name, const std::string& text, int size, TextAnchor align,
            glm::vec2 anchorMin, glm::vec2 anchorMax) {
  GameObject* o = child(parent, name);
  auto* rt = o->addComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = {-24.0f, 0.0f};
  auto* t = o->addComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->bold = true;
  t->alignment = align;
  t->color = Color::white();
  return t;
}

}  // namespace

// Unlike get(), this does not create the stage, so it may return null.
HouseAdStage* HouseAdStage::existing() { return instance_.get(); }

// Creates the stage on first use and returns null while there is no current world, so callers must
// check. The root is kept across scene loads, because banners, pending answers and an open ad live
// on it.
HouseAdStage* HouseAdStage::get() {
  if (HouseAdStage* s = instance_.get()) return s;
  World* world = World::current();
  if (world == nullptr) return nullptr;
  GameObject* root = world->createObject("HouseAds");
  world->dontDestroyOnLoad(root);
  auto* stage = root->addComponent<HouseAdStage>();
  instance_ = stage;
  stage->build();
  return stage;
}

void HouseAdStage::build() {
  GameObject* root = gameObject();
  auto* canvas = root->addComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  canvas_ = root;
}

// Queues a task for update() to run once the delay has passed, even for a delay of 0, so a caller
// is not called back from inside its own request. With an owner given, the task is dropped if that
// owner is gone by then.
void HouseAdStage::after(double realSeconds, HandleId owner, std::function<void()> task) {
  if (!task || realSeconds < 0.0 || !std::isfinite(realSeconds)) return;  // a load that never answers
  pending_.push_back(Pending{clock_ + realSeconds, owner, std::move(task)});
}

// Builds the card without placing it; the caller sets anchors and size. setBanner() finds "Band",
// "Title" and "Body" by these names, so renaming them here breaks its short layout.
GameObject* HouseAdStage::makeCard(GameObject* parent, const std::string& name, const AdCreative& creative) {
  GameObject* card = child(parent, name);
  card->addComponent<RectTransform>();
  auto* back = card->addComponent<Image>();
  back->color = creative.colour;
  GameObject* picture = child(card, "Picture");
  stretch(picture, {8.0f, 8.0f});
  auto* img = picture->addComponent<Image>();
  // Picture and band let presses through, so that they reach the card, which carries the button.
  img->raycastTarget = false;
  if (!creative.image.empty())
    img->sprite.path = creative.image;
  else
    img->color = creative.colour;
  // The headline on a dark band along the bottom of the card.
  GameObject* band = child(card, "Band");
  auto* bandRt = band->addComponent<RectTransform>();
  bandRt->anchorMin = {0.0f, 0.0f};
  bandRt->anchorMax = {1.0f, 0.3f};
  bandRt->sizeDelta = {0.0f, 0.0f};
  auto* bandImg = band->addComponent<Image>();
  bandImg->color = Color{0.0f, 0.0f, 0.0f, 0.62f};
  bandImg->raycastTarget = false;
  label(band, "Title", creative.title, 44, TextAnchor::UpperCenter, {0.0f, 0.45f}, {1.0f, 1.0f});
  label(band, "Body", creative.text, 28, TextAnchor::LowerCenter, {0.0f, 0.0f}, {1.0f, 0.5f});
  label(card, "Tag", "AD", 22, TextAnchor::UpperLeft, {0.0f, 0.9f}, {0.2f, 1.0f});
  return card;
}

bool HouseAdStage::showInterstitial(const AdCreative& creative, float closeDelaySeconds, std::function<void()> onClosed,
                                    std::function<void()> onClicked) {
  // A refused call keeps neither callback, so the caller must act on the false.
  if (showing_) return false;
  GameObject* root = gameObject();
  GameObject* screen = child(root, "Interstitial");
  stretch(screen);
  auto* backdrop = screen->addComponent<Image>();
  backdrop->color = Color{0.02f, 0.03f, 0.05f, 0.94f};
  GameObject* card = makeCard(screen, "Card", creative);
  auto* cardRt = card->getComponent<RectTransform>();
  cardRt->anchorMin = {0.08f, 0.1f};
  cardRt->anchorMax = {0.92f, 0.9f};
  cardRt->sizeDelta = {0.0f, 0.0f};
  // A press on the card only reports the click; the ad stays open until it is closed.
  if (onClicked) {
    auto* press = card->addComponent<Button>();
    press->onClick.addListener([onClicked]() { onClicked(); });
  }
  countdown_ = label(screen, "Countdown", "", 40, TextAnchor::UpperRight, {0.8f, 0.9f}, {0.995f, 0.99f});
  buildCloseButton(screen, "X", {110.0f, 110.0f});
  interstitial_ = screen;

  showing_ = true;
  videoMode_ = false;
  // A negative delay counts as 0, which lets the button appear at the next update().
  closeAt_ = clock_ + std::max(0.0f, closeDelaySeconds);
  onClosed_ = std::move(onClosed);
  // Both values must be read before they are overwritten below, or closing the ad would leave the
  // game paused.
  savedTimeScale_ = Time::timeScale();
  savedAudioPause_ = AudioListener::pause();
  Time::setTimeScale(0.0f);
  AudioListener::setPause(true);
  Log::info("ADS", str("house interstitial \"", creative.id, "\" shown; close in ", closeDelaySeconds, " s"));
  return true;
}

// Shared by both kinds of full-screen ad. Anchor and pivot are the top right corner, so the offset
// of -24 moves the button inward on both axes whatever its size.
void HouseAdStage::buildCloseButton(GameObject* screen, const std::string& text, glm::vec2 size) {
  GameObject* close = child(screen, "Close");
  auto* closeRt = close->addComponent<RectTransform>();
  closeRt->anchorMin = closeRt->anchorMax = {1.0f, 1.0f};
  closeRt->pivot = {1.0f, 1.0f};
  closeRt->anchoredPosition = {-24.0f, -24.0f};
  closeRt->sizeDelta = size;
  auto* closeImg = close->addComponent<Image>();
  closeImg->color = Color{0.92f, 0.92f, 0.92f, 1.0f};
  auto* cross =
      label(close, "X", text, text.size() > 1 ? 44 : 60, TextAnchor::MiddleCenter, {0.0f, 0.0f}, {1.0f, 1.0f});
  cross->color = Color{0.1f, 0.1f, 0.1f, 1.0f};
  auto* button = close->addComponent<Button>();
  button->onClick.addListener([this]() { closeInterstitial(); });
  // Starts hidden; update() shows it when closeAt_ is reached, and closeInterstitial() refuses
  // until then.
  close->setActive(false);
  closeObject_ = close;
}

bool HouseAdStage::showRewardedVideo(const std::string& videoFile, float skipDelaySeconds,
                                     std::function<void(bool watched)> onClosed) {
  if (showing_) return false;
  GameObject* screen = child(gameObject(), "RewardedVideo");
  stretch(screen);
  auto* backdrop = screen->addComponent<Image>();
  backdrop->color = Color{0.0f, 0.0f, 0.0f, 1.0f};
  // Inactive until its fields are set, so it does not start on an empty file.
  GameObject* picture = child(screen, "Video");
  picture->setActive(false);
  stretch(picture);
  auto* player = picture->addComponent<VideoPlayer>();
  player->file = videoFile;
  player->playOnAwake = false;
  player->onEnd.addListener([this]() {
    // Set before finishClose(), which reads it to tell the opener that the reward is earned.
    watched_ = true;
    if (videoMode_ && showing_) finishClose();
  });
  player->onError.addListener([this]() {
    watched_ = false;
    // An error during playback closes the ad as not watched. One raised inside Play() is left to
    // the check after that call, so the failure is reported by the return value.
    if (videoMode_ && showing_ && !startingVideo_) finishClose();
  });
  video_ = player;
  countdown_ = label(screen, "Countdown", "", 40, TextAnchor::UpperLeft, {0.01f, 0.9f}, {0.5f, 0.99f});
  label(screen, "Tag", "AD", 28, TextAnchor::LowerLeft, {0.01f, 0.01f}, {0.2f, 0.08f});
  buildCloseButton(screen, "Skip", {220.0f, 100.0f});
  interstitial_ = screen;

  showing_ = true;
  videoMode_ = true;
  // Cleared for each video, so an earlier one watched to its end cannot earn this one's reward.
  watched_ = false;
  closeAt_ = clock_ + std::max(0.0f, skipDelaySeconds);
  onVideoClosed_ = std::move(onClosed);
  savedTimeScale_ = Time::timeScale();
  savedAudioPause_ = AudioListener::pause();
  Time::setTimeScale(0.0f);
  AudioListener::setPause(true);
  Log::info("ADS", str("rewarded video \"", videoFile, "\" shown; skip in ", skipDelaySeconds, " s"));
  picture->setActive(true);
  startingVideo_ = true;
  player->Play();
  startingVideo_ = false;
  if (player->ended()) {
    // The file cannot play: nothing was shown, the caller hears "not shown".
    Log::warn("ADS", str("rewarded video \"", videoFile, "\" cannot play; not shown"));
    // Dropped before finishClose(), which would otherwise call it for an ad the caller is also
    // told was not shown.
    onVideoClosed_ = nullptr;
    finishClose();
    return false;
  }
  return true;
}

// Null unless a rewarded video is on screen, so an open card gives null as well.
VideoPlayer* HouseAdStage::videoPlayer() const { return videoMode_ && showing_ ? video_.get() : nullptr; }

bool HouseAdStage::closeButtonShowing() const {
  GameObject* close = closeObject_.get();
  return showing_ && close != nullptr && close->activeSelf();
}

// Returns the button while it is still hidden too; closeButtonShowing() tells whether it can be
// used.
Button* HouseAdStage::closeButton() const {
  GameObject* close = closeObject_.get();
  return close ? close->getComponent<Button>() : nullptr;
}

// The way out for the player: false, with nothing changed, until the button is showing. A video
// that ends or fails calls finishClose() directly and does not wait for the button.
bool HouseAdStage::closeInterstitial() {
  if (!closeButtonShowing()) return false;
  finishClose();
  return true;
}

void HouseAdStage::finishClose() {
  // Cleared first, because the video handlers test it: an event raised by Stop() below then finds
  // no open ad and does not close it a second time.
  showing_ = false;
  if (GameObject* screen = interstitial_.get()) {
    screen->setActive(false);
    world()->destroy(screen);
  }
  interstitial_ = nullptr;
  closeObject_ = nullptr;
  countdown_ = nullptr;
  if (VideoPlayer* player = video_.get()) player->Stop();
  video_ = nullptr;
  // The game goes on exactly as it was when the ad opened.
  Time::setTimeScale(savedTimeScale_);
  AudioListener::setPause(savedAudioPause_);
  if (videoMode_) {
    videoMode_ = false;
    const bool watched = watched_;
    watched_ = false;
    Log::info("ADS", watched ? "rewarded video watched to its end" : "rewarded video closed before its end");
    // The callback is moved out and run last, when all state is reset, so it may open the next ad
    // at once without that ad's callback being overwritten.
    auto closed = std::move(onVideoClosed_);
    onVideoClosed_ = nullptr;
    if (closed) closed(watched);
    return;
  }
  Log::info("ADS", "house interstitial closed");
  // Moved out and run last for the same reason as the video's callback above.
  auto closed = std::move(onClosed_);
  onClosed_ = nullptr;
  if (closed) closed();
}

// If the game sets the scale to 0.5 during an ad, 0.5 is saved and 0 put back, and closing the ad
// returns the game to 0.5.
void HouseAdStage::holdPause() {
  if (!showing_) return;
  // The caller may go on after the placement call (a resumed pause sets the
  // time scale back to 1 after its panel, and with it the ad, was hidden):
  // what it asks for is what the game returns to, and the ad keeps it paused.
  if (Time::timeScale() != 0.0f) {
    savedTimeScale_ = Time::timeScale();
    Time::setTimeScale(0.0f);
  }
  if (!AudioListener::pause()) {
    savedAudioPause_ = false;
    AudioListener::setPause(true);
  }
}

// Catches a pause lifted by another object's update() in the same frame, after this stage's own
// update() had run.
void HouseAdStage::lateUpdate() { holdPause(); }

void HouseAdStage::update() {
  holdPause();
  // Unscaled, since the ad itself sets the time scale to 0 and a scaled clock would never reach
  // closeAt_.
  clock_ += Time::unscaledDeltaTime();
  if (!pending_.empty()) {
    // Due tasks move to a list of their own before any runs, because a task may call after() and
    // grow pending_. Such a new task waits for the next update() at the earliest.
    std::vector<Pending> due;
    auto split =
        std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.due > clock_; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    for (Pending& p : due) {
      // An empty handle means no owner, and such a task runs regardless.
      if (p.owner != HandleId{} && HandleTable::instance().get(p.owner) == nullptr) continue;
      try {
        // One task that throws is reported and the rest still run.
        p.task();
      } catch (const std::exception& e) {
        world()->reportFault(this, "ad network answer", e.what());
      }
    }
  }
  // Tested after the tasks, since one of them may have just opened or closed an ad.
  if (!showing_) return;
  if (Text* count = countdown_.get()) {
    if (videoMode_) {
      VideoPlayer* player = video_.get();
      const double left = player ? player->playback().duration() - player->playback().time() : 0.0;
      // Rounded up, so the last second reads 1 and not 0: a 15 s video at 12.4 s has 2.6 s left
      // and shows "Reward in 3". The text is blank at the end or without a player.
      count->text = left > 0.0 ? str("Reward in ", static_cast<int>(std::ceil(left))) : std::string();
    } else {
      // Counts to the moment the close button appears, not to the end of the ad.
      const double left = closeAt_ - clock_;
      count->text = left > 0.0 ? str(static_cast<int>(std::ceil(left))) : std::string();
    }
  }
  GameObject* close = closeObject_.get();
  if (close != nullptr && !close->activeSelf() && clock_ >= closeAt_) {
    close->setActive(true);
    return;  // a key held from before the button showed does not close it in the same frame
  }
  if (closeButtonShowing() && (Input::getButtonDown("Submit") || Input::getButtonDown("Cancel"))) finishClose();
}

// Returns the slot number that the other banner calls take, 0 for the first. The slot has no view
// until setBanner().
int HouseAdStage::addBanner() {
  banners_.push_back(Banner{});
  return static_cast<int>(banners_.size()) - 1;
}

// Anchor and pivot are the same point, so the banner sits flush in its corner or edge: for kTop
// the middle of its top side meets the middle of the canvas top. An unlisted position puts it in
// the centre.
void HouseAdStage::place(GameObject* view, glm::vec2 sizeUnits, int position) {
  auto* rt = view->getComponent<RectTransform>();
  if (rt == nullptr) return;
  glm::vec2 a{0.5f, 0.5f};
  switch (position) {
    case kTop: a = {0.5f, 1.0f}; break;
    case kBottom: a = {0.5f, 0.0f}; break;
    case kTopLeft: a = {0.0f, 1.0f}; break;
    case kTopRight: a = {1.0f, 1.0f}; break;
    case kBottomLeft: a = {0.0f, 0.0f}; break;
    case kBottomRight: a = {1.0f, 0.0f}; break;
    default: a = {0.5f, 0.5f}; break;
  }
  rt->anchorMin = rt->anchorMax = a;
  rt->pivot = a;
  rt->anchoredPosition = {0.0f, 0.0f};
  rt->sizeDelta = sizeUnits;
}

// Replaces what the slot shows but keeps its visible flag, so a hidden banner that gets a new
// creative stays hidden. An unknown slot is ignored.
void HouseAdStage::setBanner(int slot, const AdCreative& creative, glm::vec2 sizeDp, int position) {
  if (slot < 0 || slot >= static_cast<int>(banners_.size())) return;
  Banner& b = banners_[static_cast<std::size_t>(slot)];
  if (GameObject* old = b.view.get()) world()->destroy(old);
  GameObject* view = makeCard(gameObject(), str("Banner", slot), creative);
  b.view = view;
  b.sizeDp = sizeDp;
  b.position = position;
  // Short strips have room for the headline only.
  if (sizeDp.y < 120.0f) {
    // Stretches the band over the whole card, hides the body text and centres the title, whose
    // size follows the strip's height between 18 and 44.
    if (GameObject* band = view->transform()->find("Band") ? view->transform()->find("Band")->gameObject() : nullptr) {
      auto* rt = band->getComponent<RectTransform>();
      rt->anchorMax = {1.0f, 1.0f};
      if (Transform* body = band->transform()->find("Body")) body->gameObject()->setActive(false);
      if (Transform* title = band->transform()->find("Title")) {
        auto* t = title->gameObject()->getComponent<Text>();
        t->fontSize = static_cast<int>(std::clamp(sizeDp.y * kUnitsPerDp * 0.38f, 18.0f, 44.0f));
        auto* trt = title->gameObject()->getComponent<RectTransform>();
        trt->anchorMin = {0.0f, 0.0f};
        t->alignment = TextAnchor::MiddleCenter;
      }
    }
  }
  place(view, sizeDp * kUnitsPerDp, position);
  view->setActive(b.visible);
}

void HouseAdStage::setBannerPosition(int slot, int position) {
  if (slot < 0 || slot >= static_cast<int>(banners_.size())) return;
  Banner& b = banners_[static_cast<std::size_t>(slot)];
  // Stored even when the slot has no view; setBanner() brings its own position and replaces it.
  b.position = position;
  if (GameObject* v = b.view.get()) place(v, b.sizeDp * kUnitsPerDp, position);
}

void HouseAdStage::setBannerVisible(int slot, bool visible) {
  if (slot < 0 || slot >= static_cast<int>(banners_.size())) return;
  Banner& b = banners_[static_cast<std::size_t>(slot)];
  // Remembered without a view as well, and applied when setBanner() builds one.
  b.visible = visible;
  if (GameObject* v = b.view.get()) v->setActive(visible);
}

// Empties the slot but does not erase it, since erasing would shift the numbers other callers
// hold. The slot can be filled again.
void HouseAdStage::removeBanner(int slot) {
  if (slot < 0 || slot >= static_cast<int>(banners_.size())) return;
  Banner& b = banners_[static_cast<std::size_t>(slot)];
  if (GameObject* v = b.view.get()) world()->destroy(v);
  b = Banner{};
}

// True only with a live view: the flag alone may be set on a slot that has nothing to show.
bool HouseAdStage::bannerVisible(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(banners_.size())) return false;
  const Banner& b = banners_[static_cast<std::size_t>(slot)];
  return b.visible && b.view.alive();
}

int HouseAdStage::bannerPosition(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(banners_.size())) return -1;
  return banners_[static_cast<std::size_t>(slot)].position;
}

// Goes from dp to canvas units and then by the canvas scale to pixels. This is the size asked for,
// given even while the banner is hidden.
glm::vec2 HouseAdStage::bannerPixels(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(banners_.size())) return {0.0f, 0.0f};
  const Canvas* canvas = gameObject()->getComponent<Canvas>();
  const float scale = canvas ? canvas->effectiveScale() : 1.0f;
  return banners_[static_cast<std::size_t>(slot)].sizeDp * kUnitsPerDp * scale;
}

// The inverse of the banner sizing: canvas units divided by kUnitsPerDp. 960 stands in when there
// is no canvas.
float HouseAdStage::canvasWidthDp() const {
  const Canvas* canvas = gameObject()->getComponent<Canvas>();
  return canvas ? canvas->canvasRect().width / kUnitsPerDp : 960.0f;
}

int HouseAdStage::visibleBannerCount() const {
  int n = 0;
  for (std::size_t i = 0; i < banners_.size(); ++i) n += bannerVisible(static_cast<int>(i)) ? 1 : 0;
  return n;
}

// If the stage goes while an ad is open, the game gets its time scale and sound back, but the
// opener's callback is not run.
void HouseAdStage::onDestroy() {
  if (showing_) {
    videoMode_ = false;
    onVideoClosed_ = nullptr;
    Time::setTimeScale(savedTimeScale_);
    AudioListener::setPause(savedAudioPause_);
    showing_ = false;
  }
}

}  // namespace fw
