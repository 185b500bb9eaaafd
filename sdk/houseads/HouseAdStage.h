#pragma once
// Where the stand-in ad networks show their house ads: one persistent object
// ("HouseAds") with its own canvas in front of every game canvas.
//
// Interstitial: a dark full-window backdrop (it takes every pointer, so the
// panel below cannot be pressed through it) with the creative's card in the
// middle and a count-down in its corner; when the count-down ends a close
// button appears. The ad closes on a click of that button, or on the Submit
// or Cancel input (Enter / Esc, pad A / Start) once the button shows. While it
// is up the game is paused: time scale 0 and the audio listener paused; on
// close both go back to what they were, or to what the game set them to
// while the ad was up (a pause resumed right after the placement call): the
// ad holds the pause each update and lateUpdate and keeps the game's latest
// wish for the close. The count-down runs in real time, so it ends under
// the paused clock.
//
// Rewarded video: the same pause and backdrop, with the unit's video full
// screen (engine/video), "Reward in N" counting the seconds the video has
// left, and a Skip button that shows after the unit's delay. The video played
// to its end closes the ad as watched; Skip (its button, or Enter / Esc once
// it shows) closes it as skipped and pays nothing; a video that cannot play
// closes it at once as not watched. The sound plays through the game's
// paused audio.
//
// Banners: one strip per banner view, at one of the seven positions, sized
// in density-independent units (1 unit = 2 canvas reference units, so a
// 320 × 50 banner is 640 × 100 on the 1920 × 1080 reference) and scaled with
// the window like every canvas.
//
// Loads: the networks' answers come after a latency in real seconds; the
// stage keeps them and delivers each on the main thread from its update
// (inside the engine's fault catch), dropped when its owner is gone.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Ref.h"
#include "sdk/houseads/AdCreative.h"

namespace fw {

class Button;
class Text;
class VideoPlayer;

class HouseAdStage : public Component {
 public:
  // Positions, numbered as the first network numbers them.
  enum Position { kTop = 0, kBottom = 1, kTopLeft = 2, kTopRight = 3, kBottomLeft = 4, kBottomRight = 5, kCenter = 6 };
  static constexpr int kSortingOrder = 32000;        // in front of every game canvas
  static constexpr float kUnitsPerDp = 2.0f;         // canvas reference units per banner unit
  static constexpr float kDefaultCloseDelay = 3.0f;  // real seconds before the close button shows

  // The stage of the current World, made on first use. Null outside a World.
  static HouseAdStage* get();
  // The stage if one exists; never makes one.
  static HouseAdStage* existing();

  // Calls `task` after `realSeconds` (negative: never) unless `owner` is gone first.
  void after(double realSeconds, HandleId owner, std::function<void()> task);

  // Shows `creative` full screen; `onClosed` runs when the player closes it.
  // False (nothing shown) while another interstitial is up.
  bool showInterstitial(const AdCreative& creative, float closeDelaySeconds, std::function<void()> onClosed,
                        std::function<void()> onClicked = {});
  // Shows `videoFile` full screen as a rewarded video; `onClosed(watched)`
  // runs when it ends. False (nothing shown, no callback) while another ad
  // is up or when the file cannot play.
  bool showRewardedVideo(const std::string& videoFile, float skipDelaySeconds,
                         std::function<void(bool watched)> onClosed);
  bool videoShowing() const { return showing_ && videoMode_; }
  // The rewarded video's player while one is up (tests); null otherwise.
  VideoPlayer* videoPlayer() const;
  bool interstitialShowing() const { return showing_; }
  bool closeButtonShowing() const;
  // Closes the shown interstitial as its button would; false when none is up
  // or its count-down has not ended.
  bool closeInterstitial();
  Button* closeButton() const;

  // Banners, by slot.
  int addBanner();
  void setBanner(int slot, const AdCreative& creative, glm::vec2 sizeDp, int position);
  void setBannerPosition(int slot, int position);
  void setBannerVisible(int slot, bool visible);
  void removeBanner(int slot);
  bool bannerVisible(int slot) const;
  int bannerPosition(int slot) const;
  // The banner's size in window pixels.
  glm::vec2 bannerPixels(int slot) const;
  // The canvas width in banner units (the adaptive banner's width).
  float canvasWidthDp() const;
  int visibleBannerCount() const;

  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  struct Pending {
    double due;
    HandleId owner;
    std::function<void()> task;
  };
  struct Banner {
    Ref<GameObject> view;
    glm::vec2 sizeDp{320.0f, 50.0f};
    int position = kBottom;
    bool visible = false;
  };
  void build();
  GameObject* makeCard(GameObject* parent, const std::string& name, const AdCreative& creative);
  static void place(GameObject* view, glm::vec2 sizeUnits, int position);
  void finishClose();
  void buildCloseButton(GameObject* screen, const std::string& label, glm::vec2 size);
  void holdPause();

  static Ref<HouseAdStage> instance_;
  double clock_ = 0.0;  // real seconds this stage has run
  std::vector<Pending> pending_;
  std::vector<Banner> banners_;
  Ref<GameObject> canvas_;
  Ref<GameObject> interstitial_;
  Ref<GameObject> closeObject_;
  Ref<Text> countdown_;
  bool showing_ = false;
  double closeAt_ = 0.0;
  float savedTimeScale_ = 1.0f;
  bool savedAudioPause_ = false;
  std::function<void()> onClosed_;
  bool videoMode_ = false;
  bool watched_ = false;
  bool startingVideo_ = false;
  Ref<VideoPlayer> video_;
  std::function<void(bool)> onVideoClosed_;
};

}  // namespace fw
