// The level slots for characters and audiences: what a level's course is
// built with, how bad entries are logged and replaced, that the names the
// placement uses are states of the controller, and the shipped levels.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/ComponentRegistration.h"
#include "characters/CharacterAI.h"
#include "characters/CharacterAITaunters.h"
#include "characters/CharacterAudienceAI.h"
#include "characters/CharacterOrroAudienceAI.h"
#include "engine/animation/AnimationLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/TemplateLibrary.h"
#include "levels/CharacterPlacement.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelFile.h"
#include "tests/characters/CharacterTestKit.h"

namespace fw::test {
namespace {

// Short JSON snippets are parsed into level specs, built into game objects by LevelBuilder, and
// then searched by name for the people beside the course. The helper wraps the slots in a fixed
// track: 40 m flat and 6 m wide, then 20 m at 10 degrees. registerComponents() comes before each
// build, since the tests look for components on the built objects. Entries with bad values are
// expected to leave the file readable and to show up only in the log and in the replaced values.
// The last tests compare the placement's name lists and the shipped levels with the real content.
std::shared_ptr<const LevelSpec> parsed(const std::string& slots, const char* scenery = "meadow") {
  LevelFile::Result r =
      LevelFile::parse(str(R"({"timeLimit": 60, "scenery": ")", scenery,
                           R"(", "track": [{"length": 40, "width": 6}, {"length": 20, "slope": 10}], )", slots, "}"),
                       "slots.json");
  EXPECT_TRUE(r.ok()) << r.error;
  return r.spec;
}

// Looks only under the root named Course and gives null when there is none. The pointer belongs to
// the objects in roots, so the caller must keep that vector alive while using it.
Transform* people(const std::vector<std::unique_ptr<GameObject>>& roots) {
  for (const auto& r : roots) {
    if (r->name() == "Course") return r->transform()->find("People");
  }
  return nullptr;
}

TEST(CharacterPlacementTest, SlotsBuildThrowersTauntersAndAudiencesBesideTheTrack) {
  registerComponents();
  // The number in a built name is the entry's place in its own list, from 1. The thrower is
  // Thrower_1 and the taunter Taunter_2, while the audience is Audience_1 because audiences are
  // counted separately.
  auto spec = parsed(R"("characters": [
      {"kind": "thrower", "at": 20, "side": "left", "reactive": 40, "attacking": 12, "objects": ["tomato", "bottle"]},
      {"kind": "taunter", "at": 30, "look": "Purple"}],
    "audiences": [{"at": 50, "side": "left", "count": 10, "calm": 2}])");
  ASSERT_TRUE(spec);
  TemplateLibrary templates;
  auto roots = LevelBuilder::build(*spec, templates);
  Transform* p = people(roots);
  ASSERT_NE(p, nullptr);

  GameObject* thrower = p->find("Thrower_1")->gameObject();
  auto* ai = thrower->getComponent<CharacterAI>();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->reactiveDistance, 40.0f);
  EXPECT_EQ(ai->attackingDistance, 12.0f);
  ASSERT_TRUE(ai->objectTransform);
  EXPECT_EQ(ai->objectTransform->gameObject()->name(), "hold");
  // The hand that holds the object must belong to this thrower, so the test checks the parent
  // chain as well as the name.
  EXPECT_TRUE(ai->objectTransform->isChildOf(thrower->transform()));
  ASSERT_EQ(ai->objectsToBeThrown.size(), 2u);
  EXPECT_EQ(ai->objectsToBeThrown[0]->name(), "Thrown_Tomato");
  EXPECT_EQ(ai->objectsToBeThrown[1]->name(), "Thrown_Bottle");
  EXPECT_NE(thrower->getComponent<Animator>(), nullptr);
  // Beside the left edge (x = -3 - 2), at the surface, on a stand down to the ground.
  const glm::vec3 at = spec->surfaceAt(20).point;
  EXPECT_NEAR(glm::distance(thrower->transform()->position(), at + glm::vec3(-5, 0, 0)), 0.0f, 1e-4f);
  GameObject* stand = p->find("Thrower_1_Stand")->gameObject();
  EXPECT_EQ(stand->tag(), "Ground");
  // The stand runs from the surface at y = 0 down to the ground, so its centre lies at half that
  // depth. Twice the centre's y is therefore its lower end, one track thickness down.
  EXPECT_NEAR(stand->transform()->position().y * 2 - (-LevelBuilder::kTrackThickness), 0.0f, 1e-4f);
  // Half turned towards the oncoming rider.
  EXPECT_GT(thrower->transform()->forward().x, 0.5f);
  // The ride goes towards +z and this thrower stands at negative x. Positive x is thus towards the
  // track and negative z towards the rider; an even 45 degree turn would give about 0.71 for both.
  EXPECT_LT(thrower->transform()->forward().z, -0.5f);

  GameObject* taunter = p->find("Taunter_2")->gameObject();
  EXPECT_NE(taunter->getComponent<CharacterAITaunters>(), nullptr);
  EXPECT_NE(taunter->getComponent<AudioSource>(), nullptr);
  EXPECT_NE(taunter->transform()->find("root/Hips/Spine/Chest/Neck/Head/skin_head"), nullptr);
  EXPECT_GT(taunter->transform()->position().x, 0.0f);  // right by default

  Transform* audience = p->find("Audience_1");
  ASSERT_NE(audience, nullptr);
  int cheering = 0, calm = 0, sounding = 0;
  // The stands are children of the audience too, but they carry none of these components and so
  // add to no count.
  for (Transform* c : audience->children()) {
    GameObject* o = c->gameObject();
    if (o->getComponent<CharacterAudienceAI>()) ++cheering;
    if (o->getComponent<CharacterOrroAudienceAI>()) ++calm;
    if (o->getComponent<AudioSource>()) ++sounding;
  }
  // The calm ones are taken out of the total and not added to it: 10 with 2 calm leaves 8
  // cheering.
  EXPECT_EQ(cheering, 8);
  EXPECT_EQ(calm, 2);
  EXPECT_EQ(sounding, 1);                         // the crowd's cheer, on one spectator
  EXPECT_NE(audience->find("Stand_2"), nullptr);  // ten make two rows
}

// Share of a voice's volume heard `metres` away, with the 1/distance fall-off
// of the sound device (full inside minDistance, no further fall-off past maxDistance).
float heardShare(const VoiceParams& p, float metres) {
  if (!p.spatial) return 1.0f;
  // std::clamp needs minDistance to be no greater than maxDistance. Anything nearer than
  // minDistance counts as minDistance, which gives a share of exactly 1.
  const float d = std::clamp(metres, p.minDistance, p.maxDistance);
  // With minDistance 10, a listener 40 m away hears 10 / (10 + 30) = 0.25, provided maxDistance is
  // 40 or more.
  return p.minDistance / (p.minDistance + (d - p.minDistance));
}

TEST(CharacterPlacementTest, ATauntIsHeardAtFullVolumeWhereverTheTaunterWakes) {
  registerComponents();
  auto spec = parsed(R"("characters": [{"kind": "taunter", "at": 30}])");
  ASSERT_TRUE(spec);
  TemplateLibrary templates;
  auto roots = LevelBuilder::build(*spec, templates);
  Transform* p = people(roots);
  ASSERT_NE(p, nullptr);
  AudioSource* voice = p->find("Taunter_1")->gameObject()->getComponent<AudioSource>();
  ASSERT_NE(voice, nullptr);
  const VoiceParams params = voice->voiceParams();
  EXPECT_TRUE(params.spatial);  // heard from the taunter's side
  // It speaks once, when the rider first comes within its drawn wake distance;
  // the listening camera trails a few metres behind the rider.
  constexpr float kCameraTrail = 5.0f;
  // Tries each whole metre from kMinReactive up to but not including kMaxReactive. A share of 0.99
  // leaves room for only about one percent beyond minDistance, so raising kMaxReactive may call
  // for a larger minDistance on the voice.
  for (int wake = CharacterAITaunters::kMinReactive; wake < CharacterAITaunters::kMaxReactive; ++wake) {
    EXPECT_GE(heardShare(params, static_cast<float>(wake) + kCameraTrail), 0.99f) << wake << " m";
  }
  // Far down the course it fades.
  EXPECT_LT(heardShare(params, 200.0f), 0.7f);
}

TEST(CharacterPlacementTest, BadEntriesAreLoggedAndReplacedOrLeftOut) {
  registerComponents();
  LogCapture log;
  // Three sorts of trouble: an unknown kind, an entry with nearly every value wrong, and an entry
  // without "at". The first and third have no usable meaning and are left out; the second is built
  // with replacements.
  auto spec = parsed(R"("characters": [
      {"kind": "juggler", "at": 10},
      {"side": "up", "at": 12, "distance": -3, "reactive": 10, "attacking": 20, "objects": ["brick"], "colour": 3},
      {"kind": "taunter"}],
    "audiences": [{"at": 30, "count": 0, "calm": 9}])",
                     "sea");
  ASSERT_TRUE(spec);
  TemplateLibrary templates;
  auto roots = LevelBuilder::build(*spec, templates);
  Transform* p = people(roots);
  ASSERT_NE(p, nullptr);
  // Leaving out the first entry does not renumber the rest, so the second is still Thrower_2. It
  // names no kind and comes out as a thrower.
  EXPECT_EQ(p->find("Thrower_1"), nullptr);
  EXPECT_TRUE(log.contains("slots.json: at /characters/0/kind: expected \"thrower\" or \"taunter\"", "LEVEL"));
  EXPECT_TRUE(log.contains("at /characters/2/at: expected a distance along the track", "LEVEL"));
  EXPECT_EQ(p->find("Taunter_3"), nullptr);
  EXPECT_TRUE(log.contains("at /characters/1/side: expected one of \"right\", \"left\", got \"up\"", "LEVEL"));
  EXPECT_TRUE(log.contains("at /characters/1/distance: expected a number 0.5 .. 30", "LEVEL"));
  EXPECT_TRUE(log.contains("at /characters/1/attacking: expected less than reactive (10)", "LEVEL"));
  EXPECT_TRUE(log.contains("at /characters/1/objects/0: expected a known kind", "LEVEL"));
  EXPECT_TRUE(log.contains("at /characters/1/colour: expected a known key", "LEVEL"));
  EXPECT_TRUE(log.contains("at /audiences/0/count: expected a whole number 1 .. 40", "LEVEL"));
  auto* ai = p->find("Thrower_2")->gameObject()->getComponent<CharacterAI>();
  // Attacking 20 is not below the reactive 10, so it is replaced; the result must again be under
  // 10.
  EXPECT_EQ(ai->attackingDistance, 5.0f);
  // "brick" was the only object listed, so nothing usable remains and the thrower gets one of
  // every known kind.
  EXPECT_EQ(ai->objectsToBeThrown.size(), CharacterPlacement::objectKinds().size());
  EXPECT_GT(p->find("Thrower_2")->position().x, 0.0f);
  // Over the sea the stands reach down to the sea bed.
  EXPECT_LT(p->find("Thrower_2_Stand")->position().y, -LevelBuilder::kSeaBelowTrack);
  // A count of 0 falls back to the default crowd. The extra child is the stand of a single row.
  EXPECT_EQ(p->find("Audience_1")->childCount(), 1 + CharacterPlacement::kAudienceCount);
}

TEST(CharacterPlacementTest, EveryStateThePlacementNamesIsInTheCharacterController) {
  auto controller =
      AnimationLoader::controllerFromFile(Content::path("animation/characters/character.controller.json"));
  ASSERT_TRUE(controller);
  CharacterWorld t({R"({"name": "C", "template": "Character_Orange"})"});
  auto* animator = t.find("C")->getComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  for (const auto* group :
       {&CharacterPlacement::idleStates(), &CharacterPlacement::tauntStates(), &CharacterPlacement::throwStates(),
        &CharacterPlacement::victoryStates(), &CharacterPlacement::crowdStates(), &CharacterPlacement::cheerStates()}) {
    // State names are plain strings that the compiler cannot check, so a renamed state has to be
    // caught here.
    for (const std::string& s : *group) EXPECT_TRUE(animator->hasState(0, s)) << s;
  }
  for (const std::string& look : CharacterPlacement::looks()) {
    EXPECT_TRUE(std::filesystem::exists(Content::path(str("templates/Character_", look, ".json")))) << look;
  }
  for (const std::string& kind : CharacterPlacement::objectKinds()) {
    EXPECT_TRUE(
        std::filesystem::exists(Content::path(str("templates/", CharacterPlacement::objectTemplate(kind), ".json"))))
        << kind;
  }
}

TEST(CharacterPlacementTest, LaterShippedLevelsHaveMorePeopleBesideTheCourse) {
  registerComponents();
  for (const char* set : {"SeaTracks", "FunMode"}) {
    SCOPED_TRACE(set);
    // People (characters and spectators) per level, in level order.
    std::vector<int> people;
    std::vector<int> characters;
    for (const LevelCatalogue::Entry& e : LevelCatalogue::list(set, 15)) {
      // Slots without a usable level are skipped, so the thirds below are thirds of the ready
      // levels and not of the 15 slots.
      if (e.status != LevelCatalogue::Entry::Status::Ready) continue;
      int count = static_cast<int>(e.spec->characters.size());
      characters.push_back(count);
      // An audience that gives no count is built with the default number, so it is counted as that
      // many here.
      for (const auto& a : e.spec->audiences) count += a.value("count", CharacterPlacement::kAudienceCount);
      people.push_back(count);
      LogCapture log;
      TemplateLibrary templates;
      auto roots = LevelBuilder::build(*e.spec, templates);
      EXPECT_FALSE(log.contains("", "LEVEL")) << log.joined();
      // The local vector named people hides the helper function, hence the qualified name.
      ASSERT_NE(fw::test::people(roots), nullptr) << e.file;
    }
    // With three or more levels the first and last third cannot overlap, and neither is empty.
    ASSERT_GE(people.size(), 3u);
    // The last third of the set has more of them than the first third, on average.
    const std::size_t third = std::max<std::size_t>(people.size() / 3, 1);
    // Needs a count above zero and from + count within the vector. For ten levels third is 3, so
    // levels 0 to 2 are compared with 7 to 9.
    auto mean = [](const std::vector<int>& v, std::size_t from, std::size_t count) {
      double sum = 0;
      for (std::size_t i = from; i < from + count; ++i) sum += v[i];
      return sum / static_cast<double>(count);
    };
    EXPECT_GT(mean(people, people.size() - third, third), mean(people, 0, third));
    // Characters are compared on their own as well, so bigger audiences alone cannot make up for
    // fewer throwers and taunters.
    EXPECT_GT(mean(characters, characters.size() - third, third), mean(characters, 0, third));
  }
}

}  // namespace
}  // namespace fw::test
