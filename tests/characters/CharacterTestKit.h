#pragma once
// A small headless course for the people beside it: a ground box, a rider
// (tagged "Player", with an audio source, a solid box and, when asked, the
// aim point tagged "Target" inside it), the ride's GameManager with its damage
// meter, a SoundsManager with one damage and one taunt clip, and characters
// made from the real look templates, controller and thrown-object templates.
// Scenes are put together from the pieces below.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "characters/CharacterAI.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "ride/GameManager.h"
#include "tests/support/TestWorld.h"

namespace fw::test {

namespace piece {
// {"objects": [ ...pieces ]}
std::string scene(const std::vector<std::string>& objects);
// The SoundsManager; `damage` / `taunts`: whether its clip lists hold a clip.
std::string sounds(bool damage = true, bool taunts = true);
// A Canvas with the damage meter and a GameManager using it.
std::string ride();
std::string ground();
// The rider at `at` (its feet); `target` puts the aim point "Rider/Aim" inside its box.
std::string rider(const glm::vec3& at, bool target = true, bool audioSource = true);
// A solid post at `at` with the aim point inside it (a target that is not the rider).
std::string post(const glm::vec3& at);
// A throwing character of look "Red" at `at`, facing +z. `objects`: references
// to what it throws ("template:Thrown_Ball" or a path of the scene).
std::string thrower(const std::string& name, const glm::vec3& at, float reactive = 30.0f, float attacking = 15.0f,
                    const std::vector<std::string>& objects = {"template:Thrown_Ball"});
std::string taunter(const std::string& name, const glm::vec3& at);
// A spectator of `type` ("CharacterAudienceAI" or "CharacterOrroAudienceAI").
std::string spectator(const std::string& name, const glm::vec3& at, const std::string& type, bool victories = true,
                      bool cheerSound = false);
}  // namespace piece

class CharacterWorld : public TestWorld {
 public:
  // Loads the scene and runs the frame in which every component starts.
  explicit CharacterWorld(const std::vector<std::string>& objects);

  GameObject* riderObject() { return find("Rider"); }
  void moveRider(const glm::vec3& at) { riderObject()->transform()->setPosition(at); }
  GameManager* gm() { return find("GameManager")->getComponent<GameManager>(); }
  float damage();
  // The character's current state on layer 0 (after the running cross-fade, if any).
  static std::string state(GameObject* character);
  // Frames until `done` or `maxFrames`; the frames run.
  template <typename F>
  int until(F done, int maxFrames = 600) {
    int n = 0;
    while (n < maxFrames && !done()) {
      frame();
      ++n;
    }
    return n;
  }
  // Copies of thrown-object templates alive in the scene.
  int thrownCopies();
};

bool contains(const std::vector<std::string>& list, const std::string& s);

}  // namespace fw::test
