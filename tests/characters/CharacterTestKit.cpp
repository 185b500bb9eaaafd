/*
 * Assembles scene text in JSON from small pieces and runs it as a world for the character tests.
 * Each piece returns object text without a trailing comma, scene() joins the pieces in the order
 * given, and the CharacterWorld constructor loads the result and runs one frame. The other fixture
 * methods read the outcome back from the running scene. They look objects up by the names written
 * here, such as "Canvas/Meter" and "GameManager", so a rename has to be made in both places.
 */
#include "tests/characters/CharacterTestKit.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "levels/CharacterPlacement.h"

namespace fw::test {

namespace {

std::string vec(const glm::vec3& v) { return str("[", v.x, ", ", v.y, ", ", v.z, "]"); }

// Writes a JSON array of strings: the items a and b become ["a", "b"], and no items become []. The
// text is not escaped, so an item holding a quote or a backslash would break the scene.
std::string list(const std::vector<std::string>& items, const char* prefix = "") {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += str(i ? ", " : "", "\"", prefix, items[i], "\"");
  return out + "]";
}

}  // namespace

namespace piece {

std::string scene(const std::vector<std::string>& objects) {
  std::string out = R"({"objects": [)";
  for (std::size_t i = 0; i < objects.size(); ++i) out += (i ? ",\n" : "\n") + objects[i];
  return out + "]}";
}

std::string sounds(bool damage, bool taunts) {
  return str(R"({"name": "Audio", "components": [{"type": "AudioSource", "playOnAwake": false},
    {"type": "SoundsManager", "damageClip": )",
             damage ? R"(["asset:sounds/sfx/hurt_oof.ogg"])" : "[]", R"(, "tauntClip": )",
             taunts ? R"(["asset:sounds/taunts/taunt_too_slow.ogg"])" : "[]", "}]}");
}

// Holds two objects in one string, already separated by a comma, which works because scene()
// pastes pieces unchanged. The healthBar reference and damage() must name the same Image.
std::string ride() {
  return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Meter", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillAmount": 0}]}]},
    {"name": "GameManager", "components": [{"type": "GameManager", "healthBar": "Canvas/Meter#Image"}]})";
}

// A box 1 high centred at y = -0.5 has its top at y = 0, the height at which the pieces place
// their feet.
std::string ground() {
  return R"({"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]})";
}

// The box reaches from 0.9 - 0.6 = 0.3 to 0.9 + 0.6 = 1.5 in height with the aim point at its
// centre, so an object flying at that point meets the box first. As a child, the aim point follows
// moveRider().
std::string rider(const glm::vec3& at, bool target, bool audioSource) {
  return str(R"({"name": "Rider", "tag": "Player", "position": )", vec(at), R"(, "components": [)",
             audioSource ? R"({"type": "AudioSource", "playOnAwake": false}, )" : "",
             R"({"type": "BoxCollider", "center": [0, 0.9, 0], "size": [0.6, 1.2, 1.4]}], "children": [)",
             target ? R"({"name": "Aim", "tag": "Target", "position": [0, 0.9, 0]})" : "", "]}");
}

std::string post(const glm::vec3& at) {
  return str(R"({"name": "Post", "position": )", vec(at),
             R"(, "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [0.5, 2, 0.5]}],
      "children": [{"name": "Aim", "tag": "Target", "position": [0, 1, 0]}]})");
}

// The hand is found by a path that begins with the character's own name, so two throwers in one
// scene need different names.
std::string thrower(const std::string& name, const glm::vec3& at, float reactive, float attacking,
                    const std::vector<std::string>& objects) {
  return str(
      R"({"name": ")", name, R"(", "template": "Character_Red", "position": )", vec(at),
      R"(, "components": [{"type": "CharacterAI", "reactiveDistance": )", reactive, R"(, "attackingDistance": )",
      attacking, R"(, "objectTransform": ")", name, "/", CharacterPlacement::kHandPath, R"(", "objectsToBeThrown": )",
      list(objects), R"(, "idleAnimations": )", list(CharacterPlacement::idleStates()), R"(, "tauntAnimations": )",
      list(CharacterPlacement::tauntStates()), R"(, "throwAnimations": )", list(CharacterPlacement::throwStates()),
      R"(, "victoryAnimations": )", list(CharacterPlacement::victoryStates()), "}]}");
}

std::string taunter(const std::string& name, const glm::vec3& at) {
  return str(R"({"name": ")", name, R"(", "template": "Character_Green", "position": )", vec(at),
             R"(, "components": [{"type": "CharacterAITaunters", "idleAnimations": )",
             list(CharacterPlacement::idleStates()), R"(, "tauntAnimations": )",
             list(CharacterPlacement::tauntStates()), R"(, "victoryAnimations": )",
             list(CharacterPlacement::victoryStates()), "}]}");
}

// Without victories the list is written empty rather than left out. The cheer source does not play
// on load, so a test that finds it playing knows something started it.
std::string spectator(const std::string& name, const glm::vec3& at, const std::string& type, bool victories,
                      bool cheerSound) {
  return str(R"({"name": ")", name, R"(", "template": "Character_Teal", "position": )", vec(at),
             R"(, "components": [{"type": ")", type, R"(", "animationsNames": )",
             list(CharacterPlacement::crowdStates()), R"(, "victoryAnimationsNames": )",
             victories ? list(CharacterPlacement::cheerStates()) : "[]", "}",
             cheerSound ? str(R"(, {"type": "AudioSource", "clip": "asset:)", CharacterPlacement::kCheerClip,
                              R"(", "loop": true, "playOnAwake": false})")
                        : "",
             "]}");
}

}  // namespace piece

CharacterWorld::CharacterWorld(const std::vector<std::string>& objects) {
  // Seeding before the load makes random choices during loading and start-up repeat from run to
  // run.
  Random::seed(20240611);
  // A constructor cannot use the ASSERT macros, which return from the function, so a failed load
  // is reported and the code goes on.
  EXPECT_TRUE(loadSceneText(piece::scene(objects))) << log.joined();
  frame();
  // The fixture has no level, so the ride's clock starts from 0: give it an hour.
  if (GameObject* o = find("GameManager")) o->getComponent<GameManager>()->levelTime = 3600.0f;
}

float CharacterWorld::damage() { return find("Canvas/Meter")->getComponent<Image>()->fillAmount(); }

// While a cross-fade runs, the next state has a name and is the one returned; otherwise that name
// is empty and the current state counts. Fading from an idle to "Throw" therefore reads "Throw" at
// once.
std::string CharacterWorld::state(GameObject* character) {
  auto* animator = character->getComponent<Animator>();
  AnimatorStateInfo next = animator->getNextStateInfo(0);
  return next.name.empty() ? animator->getCurrentStateInfo(0).name : next.name;
}

int CharacterWorld::thrownCopies() {
  int n = 0;
  world().forEachObject([&](GameObject& o) {
    // The name must start with "Thrown_" and also contain "(Clone)": "Thrown_Ball(Clone)" counts,
    // while the template "Thrown_Ball" does not.
    if (o.name().rfind("Thrown_", 0) == 0 && o.name().find("(Clone)") != std::string::npos) ++n;
  });
  return n;
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace fw::test
