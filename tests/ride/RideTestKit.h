#pragma once
// A ride of the real "GamePlay" scene, headless: the choices stored as the
// front end would store them, the scene loaded and its first frame run (the
// ride start), with shorthands for the panels, the bicycle and the course.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ride/GameManager.h"
#include "tests/support/TestWorld.h"

namespace fw::test {

// Runs frames until `done` or `maxFrames`; answers the frames run.
template <typename F>
int framesUntil(TestWorld& t, F done, int maxFrames) {
  int n = 0;
  while (n < maxFrames && !done()) {
    t.frame();
    ++n;
  }
  return n;
}

struct RideChoice {
  int mode = 2;
  int level = 2;  // level 1 opens with the tutorial panel
  int player = 0;
};

class RideWorld : public TestWorld {
 public:
  // `beforeStart` runs on the fresh store, before the scene loads.
  explicit RideWorld(RideChoice choice = {}, const std::function<void()>& beforeStart = {}, bool storeChoice = true) {
    if (beforeStart) beforeStart();
    if (storeChoice) {
      Prefs::setInt(PrefKeys::kMode, choice.mode);
      Prefs::setString(PrefKeys::kGameMode, choice.mode == 1 ? "SeaTracks" : "FunMode");
      Prefs::setInt(PrefKeys::kLevel, choice.level);
      Prefs::setInt(PrefKeys::kPlayer, choice.player);
    }
    start();
  }

  // Loads "GamePlay" and runs its first frame, in which the ride starts.
  void start() {
    EXPECT_TRUE(loadScene("GamePlay"));
    frame();
    gm = world().findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
  }

  // The names of the visible panels of panelObjs, in list order.
  std::vector<std::string> visiblePanels() const {
    std::vector<std::string> out;
    for (const Ref<GameObject>& p : gm->panelObjs) {
      if (p && p->activeSelf()) out.push_back(p->name());
    }
    return out;
  }
  bool onlyPanel(const std::string& name) const { return visiblePanels() == std::vector<std::string>{name}; }

  GameObject* bike() const {
    bicycle_code* code = const_cast<RideWorld*>(this)->world().findObjectOfType<bicycle_code>();
    return code ? code->gameObject() : nullptr;
  }
  GameObject* level() const {
    for (const LevelData& l : gm->levelsForMode()) {
      if (l.levelObj && l.levelObj->activeSelf()) return l.levelObj.get();
    }
    return nullptr;
  }
  // A course object of the ridden level by path below its root ("Finish/FinishZone").
  GameObject* course(const std::string& path) const {
    Transform* t = level() ? level()->transform()->find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // Teleports the bicycle (at rest, upright, facing +z).
  void placeBike(const glm::vec3& position) const;

  float damage() const { return gm->healthBar->fillAmount(); }
  std::string clock() const { return gm->timerText->text; }
  template <typename F>
  int frameUntil(F done, int maxFrames) {
    return framesUntil(*this, done, maxFrames);
  }

  GameManager* gm = nullptr;
};

// Presses the button on the object at `path` (an active one), as a click does.
inline void press(RideWorld& t, const std::string& path) {
  GameObject* o = t.world().findObject(path);
  ASSERT_NE(o, nullptr) << path;
  Button* b = o->getComponent<Button>();
  ASSERT_NE(b, nullptr) << path;
  b->press();
}

}  // namespace fw::test
