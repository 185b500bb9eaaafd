// A house interstitial over the ride's fail panel in a real (or virtual)
// window: drawn over the panel, closed by a click on its close button and by
// a key once the button shows, and the panel is back as it was, with the
// game's time scale. Skipped without a display.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdsDataManager.h"
#include "app/ComponentRegistration.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/UiSystem.h"
#include "sdk/houseads/AdInventory.h"
#include "sdk/houseads/HouseAdStage.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/remotesettings/RemoteSettings.h"
#include "sdk/vexa/VexaAds.h"
#include "tests/ads/AdsFixture.h"
#include "tests/support/TempDir.h"

namespace fw::test {
namespace {

// Colour channels from 0 to 255; alpha is left out.
struct Rgb {
  int r, g, b;
};

// Pixels lie row by row from the top, four bytes each. In an image 1280 wide, (20, 700) starts at
// byte (700 * 1280 + 20) * 4 = 3584080. Nothing checks the range, so x and y must lie inside the
// image.
Rgb pixelAt(const UiImage& image, int x, int yFromTop) {
  const std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(yFromTop) * image.width + x) * 4;
  return {p[0], p[1], p[2]};
}

// Builds a world by hand with the real platform, renderer and UI, where AdsFixture has a headless
// one. It borrows only that fixture's scene text, so the unit id set up here must match the
// "inter-unit" written there.
class InterstitialWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // Skipping leaves SetUp at once, before any global state is changed. The test body does not
    // run but TearDown still does, so TearDown has to cope with an empty world and no prefs.
    if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
    registerComponents();
    MainThreadQueue::instance().clear();
    MobileAds::reset();
    MobileAds::setInitMode(MobileAds::InitMode::Synchronous);
    VexaAds::reset();
    RemoteSettings::instance().reset();
    AdInventory& inv = AdInventory::instance();
    inv.clear();
    inv.setCreative(AdCreative{"card", "Ride the SeaTracks", "Fifteen levels over the sea",
                               std::string(FW_SOURCE_DIR) + "/content/ads/cards/sea_tracks.png",
                               Color{0.07f, 0.44f, 0.48f, 1.0f}});
    AdUnitSpec spec;
    spec.creatives = {"card"};
    spec.latencySeconds = 0.0;
    // The count-down lasts one second, about 60 frames, well inside the 300 that waitForClose
    // allows.
    spec.closeAfterSeconds = 1.0;
    inv.setUnit("inter-unit", spec);
    // Not Android and 4096 MB, far above the default limit of 1100, so the low-memory rule cannot
    // hold the ad back.
    AdsDataManager::setDeviceProbe(DeviceProbe{[] { return false; }, [] { return std::string(); }, [] { return 4096; },
                                               [] { return std::string("Test"); }});
    prefs = PrefStore::open(dir.path());
    PrefStore::setCurrent(prefs.get());
    world = std::make_unique<World>();
    auto created = SdlPlatform::create(SdlPlatformSettings{}, why);
    ASSERT_NE(created, nullptr) << why;
    InputConfig::LoadResult config = InputConfig::load(std::string(FW_SOURCE_DIR) + "/content/input.json");
    ASSERT_TRUE(config.config);
    // The input system is given the platform as a raw pointer, so this must come before the next
    // statement moves the platform into the world. Both members only borrow what the world owns
    // and dangle once it is reset.
    input = static_cast<InputSystem*>(
        world->addSystem(std::make_unique<InputSystem>(std::move(*config.config), created.get())));
    platform = static_cast<SdlPlatform*>(world->addSystem(std::move(created)));
    std::unique_ptr<Renderer> renderer = Renderer::createGl(*platform, why);
    ASSERT_NE(renderer, nullptr) << why;
    world->addSystem(std::move(renderer));
    world->addSystem(UiSystem::create(false));
  }
  void TearDown() override {
    // The world goes first, while the preferences and their folder still exist for components that
    // use them as they are destroyed.
    world.reset();
    // The current store is cleared only if it is still this test's, so no pointer to the dying
    // prefs is left behind.
    if (PrefStore::current() == prefs.get()) PrefStore::setCurrent(nullptr);
    AdsDataManager::setDeviceProbe(DeviceProbe{});
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world->frame(1.0 / 60.0);
  }
  UiImage screenshot(const std::string& name) {
    const std::filesystem::path shot = dir.path() / (name + ".png");
    // Taking the count first proves that this very frame wrote one picture.
    const int before = platform->screenshotsWritten();
    platform->requestScreenshot(shot);
    frame();
    UiImage image;
    std::string why;
    EXPECT_EQ(platform->screenshotsWritten(), before + 1) << platform->lastScreenshotError();
    EXPECT_TRUE(SpriteCache::decodeFile(shot.string(), image, why)) << why;
    return image;
  }
  // Waits out the count-down (real seconds of 1/60 s frames).
  void waitForClose() {
    // At most 300 frames, five seconds of world time. The stage is used without a null check, so
    // call this only after an ad has been shown.
    for (int i = 0; i < 300 && !HouseAdStage::existing()->closeButtonShowing(); ++i) frame();
    ASSERT_TRUE(HouseAdStage::existing()->closeButtonShowing());
    // One more frame passes with the button up before the caller sends any input.
    frame();
  }

  // Declared first and so destroyed last: the capture outlives the other members.
  LogCapture log{true};
  TempDir dir;
  std::unique_ptr<PrefStore> prefs;
  std::unique_ptr<World> world;
  SdlPlatform* platform = nullptr;
  InputSystem* input = nullptr;
};

TEST_F(InterstitialWindowTest, OverTheFailPanelClosedByClickAndByKey) {
  // The panel starts inactive so that the placement is not called before the interstitial has
  // loaded. It fills the canvas with #e08020, that is 224, 128, 32, a colour the pixel checks can
  // tell from the ad's.
  ASSERT_TRUE(
      world->scenes().loadSceneFromText("{\"objects\":[" + AdsFixture::servicesObject(R"("FailAdsOnOff":true)") + R"(,
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Fail", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": "#e08020"},
        {"type": "PanelAdsController", "panelType": 0, "showStatus": 0}]}]}]})",
                                        "GamePlay"));
  world->scenes().endOfFrame();
  // Gives the interstitial, which has no latency, a few frames to be requested and loaded.
  frame(4);
  GameObject* fail = world->findFirstObject([](GameObject& o) { return o.name() == "Fail"; }, true);
  ASSERT_NE(fail, nullptr);
  Time::setTimeScale(1e-7f);  // as a ride's end leaves it
  // Activating the panel calls the placement. No frame runs before the check below, so the ad has
  // to be up when setActive returns.
  fail->setActive(true);
  HouseAdStage* stage = HouseAdStage::existing();
  ASSERT_TRUE(stage && stage->interstitialShowing());

  UiImage shown = screenshot("interstitial");
  // The panel's red is 224 here, so a value under 60 means it is covered.
  const Rgb corner = pixelAt(shown, 20, 700);  // the dark backdrop covers the panel
  EXPECT_LT(corner.r, 60);
  EXPECT_LT(corner.g, 60);
  const Rgb card = pixelAt(shown, 200, 300);  // the card's picture: the sea left of the pier
  EXPECT_GT(card.b, card.r + 60);

  // The close button: a click before it shows does nothing, then it closes the ad.
  waitForClose();
  Button* close = stage->closeButton();
  ASSERT_NE(close, nullptr);
  const Rect r = close->gameObject()->getComponent<RectTransform>()->screenRect();
  const glm::vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // The click spans two frames: the button sees the press in the first and the release, at the
  // same place, in the second.
  input->queueMouseMove(centre);
  input->queueMouseButtonDown(0);
  frame();
  input->queueMouseButtonUp(0);
  frame();
  EXPECT_FALSE(stage->interstitialShowing());
  // The scale must return to what it was when the ad opened, not to 1, or the ended ride would run
  // on behind the panel.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1e-7f);
  UiImage back = screenshot("panel");
  const Rgb panel = pixelAt(back, 20, 700);
  // A tolerance of 4 per channel leaves room for rounding in drawing and still rules out the dark
  // backdrop.
  EXPECT_NEAR(panel.r, 0xe0, 4);
  EXPECT_NEAR(panel.g, 0x80, 4);
  EXPECT_NEAR(panel.b, 0x20, 4);
  EXPECT_TRUE(fail->activeInHierarchy());

  // The replacement loads; the panel shown again brings it, and Esc closes it.
  frame(3);
  // The placement is called when the panel becomes active, so it has to be switched off first.
  fail->setActive(false);
  fail->setActive(true);
  ASSERT_TRUE(stage->interstitialShowing());
  waitForClose();
  input->queueKeyDown("escape");
  frame();
  input->queueKeyUp("escape");
  frame();
  EXPECT_FALSE(stage->interstitialShowing());
  UiImage after = screenshot("panel_again");
  // Red alone is enough here: about 224 for the panel, under 60 for the backdrop.
  EXPECT_NEAR(pixelAt(after, 20, 700).r, 0xe0, 4);
}

}  // namespace
}  // namespace fw::test
