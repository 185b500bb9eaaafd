#pragma once
// Headless world for tests: a temporary preference folder, a fixed frame
// time, scenes from files or inline JSON, frame and game-second stepping, and
// a capture of every log line.
//
//   TestWorld t;
//   ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"A"}]})"));
//   t.runSeconds(2.0);
//   EXPECT_TRUE(t.log.contains("..."));
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/TempDir.h"

namespace fw {
class InputSystem;
}

namespace fw::test {

class TestWorld {
 public:
  explicit TestWorld(double frameSeconds = 1.0 / 60.0);
  ~TestWorld();

  World& world() { return *world_; }
  // Queue key presses, buttons and touches for the next frame.
  InputSystem& input() { return *input_; }
  PrefStore& prefs() { return *prefs_; }
  const std::filesystem::path& dataDir() const { return dir_.path(); }

  // Builds the scene and runs the frame that swaps it in. False when refused.
  bool loadSceneText(const std::string& json, const std::string& name = "TestScene");
  bool loadScene(const std::string& nameInBuildList);

  void frame(int count = 1);
  void runSeconds(double gameSeconds);
  GameObject* find(const std::string& nameOrPath) { return world_->findObject(nameOrPath); }
  // "Root/Child/..." below an active root, the object itself active or not (null when absent).
  GameObject* findAny(const std::string& path);

  // Closes and reopens the preference store on the same folder (a restart).
  void reopenPrefs();

  double frameSeconds = 1.0 / 60.0;
  LogCapture log;

 private:
  TempDir dir_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<World> world_;
  InputSystem* input_ = nullptr;
};

}  // namespace fw::test
