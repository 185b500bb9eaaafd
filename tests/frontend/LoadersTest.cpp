// The loading panels: the two scene loaders (next scene, same scene) with the
// real build list and the real "GamePlay" scene, the retry screen of the
// ride, configuration faults, and the timed bar and percent caption.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/LoadMenu.h"
#include "frontend/LoadingAnimation.h"
#include "frontend/LoadingGame.h"
#include "tests/ride/RideTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// Frames while the background build runs on its worker thread: each frame
// also gives the worker a moment, so a slow machine still gets there.
constexpr int kMaxLoadFrames = 20000;

void loadFrame(TestWorld& t) {
  t.frame();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A scene holding one inactive loading panel "Panel" with a loader of
// `loaderType` and its bar "Panel/Bar".
std::string loaderScene(const std::string& loaderType) {
  return R"({"objects":[
    {"name":"Panel","active":false,
     "components":[{"type":")" +
         loaderType + R"(","loadingBar":"Panel/Bar#Image"}],
     "children":[{"name":"Bar","components":[
       {"type":"Image","imageType":"Filled","fillMethod":"Horizontal","fillAmount":0}]}]}
  ]})";
}

GameObject* root(TestWorld& t, const std::string& name) {
  for (GameObject* r : t.world().sceneRoots()) {
    if (r->name() == name) return r;
  }
  return nullptr;
}

// The "Pro :" lines logged so far.
std::vector<std::string> progressLines(const TestWorld& t) {
  std::vector<std::string> out;
  for (const LogLine& l : t.log.lines()) {
    if (l.tag == "LOADING" && l.text.rfind("Pro :", 0) == 0) out.push_back(l.text);
  }
  return out;
}

// The one "Pro :" line is the load's progress when it started: a number in
// 0..0.9 written in the default float form.
void expectOneStartLine(const TestWorld& t) {
  const std::vector<std::string> lines = progressLines(t);
  ASSERT_EQ(lines.size(), 1u) << t.log.joined();
  const std::string number = lines[0].substr(5);
  std::size_t used = 0;
  const float value = std::stof(number, &used);
  EXPECT_EQ(used, number.size()) << lines[0];
  EXPECT_EQ(lines[0], str("Pro :", value));
  EXPECT_GE(value, 0.0f);
  EXPECT_LT(value, SceneLoader::kReadyProgress) << "the load had only just started";
}

// Records a bar's fill in every frame after the routines ran (lateUpdate
// comes after them and before the end-of-frame scene swap), so the frame in
// which the bar shows 0.9 and the new scene is let in is seen too. It lives
// in the scene being replaced and goes with it.
class BarWatch : public Component {
 public:
  Ref<Image> bar;
  std::vector<float>* fills = nullptr;
  void lateUpdate() override {
    if (bar) fills->push_back(bar->fillAmount());
  }
};

void watchBar(TestWorld& t, Image* bar, std::vector<float>& fills) {
  auto* watch = t.world().createObject("BarWatch")->addComponent<BarWatch>();
  watch->bar = bar;
  watch->fills = &fills;
}

// Runs frames until the scene holding `bar` has been replaced.
void runUntilReplaced(TestWorld& t, const Ref<Image>& bar) {
  for (int i = 0; i < kMaxLoadFrames && bar; ++i) loadFrame(t);
  EXPECT_FALSE(bar) << "the scene was never replaced";
}

// The bar climbed with the load and showed 0.9 before the new scene came.
void expectBarReachedReady(const std::vector<float>& fills) {
  ASSERT_FALSE(fills.empty());
  for (std::size_t i = 1; i < fills.size(); ++i) {
    EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
    EXPECT_LE(fills[i], SceneLoader::kReadyProgress) << "frame " << i;
  }
  EXPECT_EQ(fills.back(), SceneLoader::kReadyProgress);
}

TEST(LoadersTest, LoadMenuFromTheMenuLoadsTheRideAfterTheBarShowsPointNine) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(loaderScene("LoadMenu"), "MainMenu"));
  ASSERT_EQ(t.world().scenes().activeScene().buildIndex, 1);
  GameObject* panel = root(t, "Panel");
  Ref<Image> bar = panel->transform()->find("Bar")->gameObject()->getComponent<Image>();
  std::vector<float> fills;
  watchBar(t, bar.get(), fills);

  panel->setActive(true);
  t.frame();  // the routine's one-frame wait, then the load starts
  expectOneStartLine(t);
  runUntilReplaced(t, bar);
  expectBarReachedReady(fills);
  EXPECT_EQ(t.world().scenes().activeScene().name, "GamePlay");
  EXPECT_EQ(t.world().scenes().activeScene().buildIndex, 2);
  EXPECT_NE(t.world().findObjectOfType<GameManager>(), nullptr);
}

TEST(LoadersTest, RetryButtonReloadsTheRideIntoAFreshGameManager) {
  RideWorld t;
  Ref<GameManager> oldGm = t.gm;
  t.gm->TakeDamage(1.0f);
  t.frame(2);
  ASSERT_TRUE(t.onlyPanel("Fail"));
  t.world().findObject("Canvas/Fail/Card/Restart")->getComponent<Button>()->press();  // Retry_Restart_Replay
  GameObject* retry = t.gm->panelObjs[GameManager::kRetryPanel].get();
  ASSERT_TRUE(retry->activeSelf());
  LoadingGame* loader = retry->getComponent<LoadingGame>();
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(loader->loadingBar);
  Ref<Image> bar = loader->loadingBar;
  std::vector<float> fills;
  watchBar(t, bar.get(), fills);

  t.frame();
  expectOneStartLine(t);
  ASSERT_TRUE(loader->operation());
  EXPECT_EQ(loader->operation()->sceneName(), "GamePlay");
  runUntilReplaced(t, bar);
  expectBarReachedReady(fills);

  EXPECT_FALSE(oldGm) << "the old ride went with its scene";
  EXPECT_EQ(t.world().scenes().activeScene().buildIndex, 2);
  t.frame();  // the new ride's start
  GameManager* fresh = t.world().findObjectOfType<GameManager>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->healthBar->fillAmount(), 0.0f) << "the damage of the failed ride is gone";
  EXPECT_FALSE(fresh->panelObjs[GameManager::kRetryPanel]->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(progressLines(t).size(), 1u) << "the new scene's retry screen does not load again";
}

TEST(LoadersTest, HidingAndShowingThePanelMidLoadFollowsTheSameLoad) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(loaderScene("LoadingGame"), "GamePlay"));
  GameObject* panel = root(t, "Panel");
  auto* loader = panel->getComponent<LoadingGame>();
  Ref<Image> bar = panel->transform()->find("Bar")->gameObject()->getComponent<Image>();
  std::vector<float> fills;
  watchBar(t, bar.get(), fills);
  panel->setActive(true);
  t.frame();  // the load starts, activation held
  const std::shared_ptr<AsyncOperation> op = loader->operation();
  ASSERT_TRUE(op);
  panel->setActive(false);

  // Hidden: the load finishes building but its scene is not shown.
  for (int i = 0; i < kMaxLoadFrames && op->progress() < SceneLoader::kReadyProgress; ++i) loadFrame(t);
  ASSERT_EQ(op->progress(), SceneLoader::kReadyProgress);
  t.frame(10);
  EXPECT_TRUE(bar) << "the reload showed while its panel was hidden";

  // Shown again: the same load goes on and lets its scene in.
  panel->setActive(true);
  runUntilReplaced(t, bar);
  expectBarReachedReady(fills);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(progressLines(t).size(), 1u) << "a second load was started";
  EXPECT_EQ(t.world().scenes().activeScene().name, "GamePlay");
}

TEST(LoadersTest, NoSceneToLoadIsLoggedAndTheSceneKeepsRunning) {
  struct Case {
    const char* loader;
    const char* scene;
    const char* logged;
  };
  for (const Case& c : {Case{"LoadMenu", "TimeTrial", "no scene at build index 8"},
                        Case{"LoadMenu", "NotInTheBuildList", "is not in the build list"},
                        Case{"LoadingGame", "NotInTheBuildList", "is not in the build list"}}) {
    SCOPED_TRACE(str(c.loader, " in ", c.scene));
    TestWorld t;
    ASSERT_TRUE(t.loadSceneText(loaderScene(c.loader), c.scene));
    GameObject* panel = root(t, "Panel");
    panel->setActive(true);
    t.frame(30);
    EXPECT_TRUE(t.log.contains(c.logged, "CONFIG")) << t.log.joined();
    EXPECT_TRUE(t.log.contains("Panel (", "CONFIG")) << "the line names the loader";
    EXPECT_EQ(t.world().scenes().activeScene().name, c.scene);
    EXPECT_EQ(root(t, "Panel"), panel);
    EXPECT_FALSE(panel->getComponent<SceneLoader>()->operation());
    EXPECT_TRUE(progressLines(t).empty());
    EXPECT_EQ(t.world().faultCount(), 0u);
  }
}

TEST(LoadersTest, LoadingAnimationResumesAPausedGameAndFillsItsBarOnce) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[
    {"name":"Panel","active":false,
     "components":[{"type":"LoadingAnimation","loadingBar":"Panel/Bar#Image","loadingText":"Panel/Caption#Text"}],
     "children":[
       {"name":"Bar","components":[{"type":"Image","imageType":"Filled","fillAmount":0}]},
       {"name":"Caption","components":[{"type":"Text"}]}]}]})"));
  GameObject* panel = root(t, "Panel");
  auto* anim = panel->getComponent<LoadingAnimation>();
  Image* bar = anim->loadingBar.get();
  Time::setTimeScale(0.0f);  // a paused ride

  panel->setActive(true);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  t.runSeconds(0.5);
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f) << "0.001 per 0.001 s";
  t.runSeconds(0.6);
  EXPECT_EQ(bar->fillAmount(), 1.0f);
  EXPECT_FALSE(anim->isInvoking("LoadNextScene")) << "a full bar ends the steps";

  // The caption counts 1% to 100% and keeps 100% after; showing the panel
  // again keeps both the count and the full bar.
  struct Step {
    int calls;
    const char* caption;
  };
  int called = 0;
  for (const Step& s : {Step{1, "1%"}, Step{99, "99%"}, Step{100, "100%"}, Step{150, "100%"}}) {
    for (; called < s.calls; ++called) anim->ShowText();
    EXPECT_EQ(anim->loadingText->text, s.caption) << s.calls;
  }
  panel->setActive(false);
  panel->setActive(true);
  anim->ShowText();
  EXPECT_EQ(anim->loadingText->text, "100%");
  EXPECT_EQ(bar->fillAmount(), 1.0f);
}

}  // namespace
}  // namespace fw::test
