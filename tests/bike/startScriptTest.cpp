// The kit's start scene script: the sway rule, the title labels, and clicks
// on the selector objects.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "bike/startScript.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// A camera at the origin looking along +z, a phone model, three selector
// boxes in front of the camera (left, middle, right) and one other box.
const char* kMenuScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Phone"},
  {"name": "Menu", "components": [{"type": "startScript", "menuCam": "Main Camera", "mobileDevice": "Phone"}]},
  {"name": "dirtBike_Selector", "position": [-3, 0, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
  {"name": "mobDevice_Selector", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
  {"name": "fullSuspBikeSelector", "position": [3, 0, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
  {"name": "Crate", "position": [0, 4, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}
]})";

struct MenuWorld : TestWorld {
  explicit MenuWorld(const char* scene = kMenuScene) {
    EXPECT_TRUE(loadSceneText(scene));
    menu = find("Menu")->getComponent<startScript>();
  }
  // Presses and releases the left mouse button over `world` as the main camera sees it.
  void clickAt(const glm::vec3& worldPoint) {
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 screen = camera->worldToScreenPoint(worldPoint);
    input().queueMouseMove({screen.x, screen.y});
    input().queueMouseButtonDown(0);
    frame();
    input().queueMouseButtonUp(0);
    frame();
  }
  std::string activeScene() { return world().scenes().activeScene().name; }

  startScript* menu = nullptr;
};

TEST(startScript, SwayTurnsBackInsideOneToFiveDegrees) {
  struct Case {
    float yaw;
    float rate;
    float camExpected;
    float devExpected;
  };
  const Case cases[] = {
      {3.0f, 0.25f, -0.25f, -10.5f},   // inside 1..5: turn back
      {0.5f, -0.25f, -0.25f, -0.25f},  // 0..1: keep the direction
      {0.5f, 0.25f, 0.25f, 0.25f},    {359.5f, -0.25f, -0.25f, -0.25f},
      {5.0f, -0.25f, 0.25f, 10.5f},  // at exactly 5 the forward rule wins
      {200.0f, -0.25f, 0.25f, 10.5f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(startScript::swayRate(c.yaw, c.rate, startScript::kCamRate), c.camExpected) << c.yaw;
    EXPECT_FLOAT_EQ(startScript::swayRate(c.yaw, c.rate, startScript::kDevRate), c.devExpected) << c.yaw;
  }

  // Through the component: a camera at 3° with the default rate turns back
  // at 0.25°/s; one at 0.5° going back keeps going back.
  MenuWorld w;
  Transform* cam = w.find("Main Camera")->transform();
  cam->setRotation(Euler::toQuat({0.0f, 3.0f, 0.0f}));
  w.menu->camShift = 0.25f;
  w.frame();
  EXPECT_FLOAT_EQ(w.menu->camShift, -0.25f);
  const float before = cam->eulerAngles().y;
  w.runSeconds(1.0);
  EXPECT_NEAR(cam->eulerAngles().y, before - 0.25f, 0.01f);

  cam->setRotation(Euler::toQuat({0.0f, 0.5f, 0.0f}));
  w.frame();
  EXPECT_FLOAT_EQ(w.menu->camShift, -0.25f);

  // Left alone from 0°, camera and phone settle into a sway between 359° and 1°.
  MenuWorld settle;
  Transform* phone = settle.find("Phone")->transform();
  for (int i = 0; i < 60 * 30; ++i) {
    settle.frame();
    for (Transform* t : {settle.find("Main Camera")->transform(), phone}) {
      ASSERT_LE(std::fabs(Euler::wrap180(t->eulerAngles().y)), 1.0f + 10.5f / 60.0f + 1e-3f) << "frame " << i;
    }
  }
}

TEST(startScript, TitleLabelsSitAtTheirCornersAndShowTheirWholeText) {
  struct Expect {
    const char* text;
    float x;
    float y;
    int fontSize;
  };
  const Expect expected[] = {
      {"Welcome to", 768.0f, 67.0f, 40},
      {"ZELTRA", 685.714f, 180.0f, 40},
      {"Choose your bicycle", 738.462f, 981.818f, 30},
  };

  MenuWorld w;
  w.frame();  // the labels are drawn from the first frame the script has started
  ASSERT_EQ(Canvas::screenSize(), glm::vec2(1920.0f, 1080.0f));
  UiSystem* ui = UiSystem::of(&w.world());
  ASSERT_NE(ui, nullptr);
  const std::vector<GUI::Command>& commands = ui->guiCommands();
  ASSERT_EQ(commands.size(), 3u);

  std::size_t glyphs = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const GUI::Command& c = commands[i];
    EXPECT_EQ(c.text, expected[i].text);
    EXPECT_NEAR(c.rect.x, expected[i].x, 0.01f) << c.text;
    EXPECT_NEAR(c.rect.y, expected[i].y, 0.01f) << c.text;
    EXPECT_EQ(c.style.effectiveFontSize(), expected[i].fontSize);
    EXPECT_EQ(c.style.color, Color::white());
    // Laid out as the GUI lays it out (wrapped and clipped to the rect), the
    // text stays one whole line.
    TextLayoutSettings s;
    s.pixelSize = static_cast<float>(expected[i].fontSize);
    s.width = c.rect.width;
    s.height = c.rect.height;
    const TextLayout layout = TextLayout::build(FontCache::instance().font(false), c.text, s);
    ASSERT_EQ(layout.lineStrings().size(), 1u) << c.text;
    EXPECT_EQ(layout.lineStrings()[0], c.text);
    EXPECT_FALSE(layout.truncated());
    // The rect is the text's size, not a screen-wide box.
    EXPECT_LE(c.rect.width, layout.naturalWidth() + 2.0f * startScript::kLabelMargin) << c.text;
    EXPECT_LE(c.rect.xMax(), 1920.0f);
    EXPECT_LE(c.rect.yMax(), 1080.0f);
    for (char ch : c.text) glyphs += ch == ' ' ? 0 : 1;
  }
  // What the screen gets: every glyph, each inside its label's rect
  // (window pixels, bottom-left origin).
  const UiBatch& batch = ui->guiBatch();
  EXPECT_EQ(batch.quadCount(), glyphs);
  for (const UiDrawCommand& dc : batch.commands()) {
    ASSERT_TRUE(dc.clipped);
    for (std::uint32_t v = dc.first; v < dc.first + dc.count; ++v) {
      const glm::vec2 p = batch.vertices()[v].position;
      EXPECT_TRUE(p.x >= dc.clip.xMin() - 1e-3f && p.x <= dc.clip.xMax() + 1e-3f && p.y >= dc.clip.yMin() - 1e-3f &&
                  p.y <= dc.clip.yMax() + 1e-3f)
          << "glyph vertex (" << p.x << ", " << p.y << ") outside its label";
    }
  }

  // The rect the layout was first drawn with, 100 × 90, would cut the title.
  TextLayoutSettings narrow;
  narrow.pixelSize = 40.0f;
  narrow.width = 100.0f;
  narrow.height = 90.0f;
  const TextLayout cut = TextLayout::build(FontCache::instance().font(false), "Welcome to", narrow);
  EXPECT_TRUE(cut.truncated() || cut.lineStrings().size() > 1);
}

TEST(startScript, ClickOnASelectorLoadsItsRide) {
  // The mapping, and clicks that must do nothing: on another object and on empty sky.
  EXPECT_EQ(startScript::sceneForSelector("dirtBike_Selector"), "Zeltra_bicycle_MTB");
  EXPECT_EQ(startScript::sceneForSelector("fullSuspBikeSelector"), "Zeltra_bicycle_FullSuspension");
  EXPECT_EQ(startScript::sceneForSelector("mobDevice_Selector"), "Zeltra_bicycle_mobile");
  EXPECT_EQ(startScript::sceneForSelector("Crate"), "");

  {
    MenuWorld w;
    w.clickAt({0, 4, 9});     // the crate
    w.clickAt({0, -30, 10});  // nothing there
    EXPECT_EQ(w.activeScene(), "TestScene");
  }
  struct Case {
    glm::vec3 point;
    const char* scene;
  };
  for (const Case& c : {Case{{-3, 0, 9}, "Zeltra_bicycle_MTB"}, Case{{3, 0, 9}, "Zeltra_bicycle_FullSuspension"},
                        Case{{0, 0, 9}, "Zeltra_bicycle_mobile"}}) {
    MenuWorld w;
    w.clickAt(c.point);
    EXPECT_EQ(w.activeScene(), c.scene) << w.world().scenes().lastError();
  }
}

TEST(startScript, NoMainCameraIgnoresTheClick) {
  MenuWorld w(R"({"objects": [{"name": "Menu", "components": [{"type": "startScript"}]}]})");
  w.input().queueMouseButtonDown(0);
  w.frame(2);
  EXPECT_EQ(w.activeScene(), "TestScene");
  EXPECT_EQ(w.log.count("no main camera", "MENU"), 1);
  EXPECT_EQ(w.world().faultCount(), 0u);
}

}  // namespace
}  // namespace fw::test
