// The sound manager and the settings panel, headless: first-start volumes,
// the two stored volumes and their sliders, music per scene, the effect-source
// collection of the gameplay scene, the registered instance, and the clip
// helpers the course and the characters play through.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "common/PrefKeys.h"
#include "common/SoundsManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Content.h"
#include "engine/ui/Slider.h"
#include "frontend/AudioPanel.h"
#include "tests/ride/RideTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

constexpr float kEps = 1e-6f;

struct SceneOptions {
  bool panelActive = false;
  // Clip lists of the manager, as scene JSON.
  std::string damageClip = R"(["asset:sounds/sfx/hurt_oof.ogg", "asset:sounds/sfx/hurt_ow.ogg"])";
  std::string tauntClip = R"(["asset:sounds/taunts/taunt_too_slow.ogg"])";
};

// "Audio" holds the manager and its music source; "ClickA" is the only effect
// source listed in the scene data; "Crowd" and "Thrower/Voice" are other
// sources of the scene; "Settings" is the audio panel with its two sliders
// bound to the manager's handlers.
std::string soundScene(const SceneOptions& o = {}) {
  return std::string(R"({"objects":[
    {"name":"Audio","components":[
      {"type":"AudioSource","playOnAwake":false},
      {"type":"SoundsManager",
       "menuMusic":"asset:sounds/music/menu_loop.ogg",
       "gameMusic":"asset:sounds/music/ride_loop.ogg",
       "sfxSource":["ClickA"],
       "tauntClip":)") +
         o.tauntClip + R"(,
       "damageClip":)" +
         o.damageClip + R"(}]},
    {"name":"ClickA","components":[{"type":"AudioSource","playOnAwake":false,"volume":0.9}]},
    {"name":"Crowd","components":[{"type":"AudioSource","playOnAwake":false,"volume":0.7}]},
    {"name":"Thrower","children":[
      {"name":"Voice","components":[{"type":"AudioSource","playOnAwake":false,"volume":0.5}]}]},
    {"name":"Settings","active":)" +
         (o.panelActive ? "true" : "false") + R"(,
     "components":[{"type":"AudioPanel","fxSlider":"Settings/Fx","musicSlider":"Settings/Music"}],
     "children":[
      {"name":"Fx","components":[{"type":"Slider","onValueChanged":[
        {"target":"Audio","method":"SoundsManager.SFX_VolumeChanged"}]}]},
      {"name":"Music","components":[{"type":"Slider","onValueChanged":[
        {"target":"Audio","method":"SoundsManager.Music_VolumeChanged"}]}]}]}
  ]})";
}

// A started scene of the given name (its build index picks the music).
class SoundWorld : public TestWorld {
 public:
  bool start(const std::string& sceneName, const SceneOptions& o = {}) {
    if (!loadSceneText(soundScene(o), sceneName)) return false;
    frame();  // the manager's first frame
    return true;
  }
  AudioSource* source(const std::string& path) { return find(path)->getComponent<AudioSource>(); }
  AudioSource* music() { return source("Audio"); }
  SoundsManager* manager() { return find("Audio")->getComponent<SoundsManager>(); }
  Slider* slider(const std::string& name) {
    GameObject* settings = world().findObject("Settings");
    if (settings == nullptr) {  // inactive panels are not found by name
      for (GameObject* root : world().sceneRoots()) {
        if (root->name() == "Settings") settings = root;
      }
    }
    return settings->transform()->find(name)->gameObject()->getComponent<Slider>();
  }
  void showSettings() {
    for (GameObject* root : world().sceneRoots()) {
      if (root->name() == "Settings") root->setActive(true);
    }
    frame();
  }
};

float stored(const char* key) { return Prefs::getFloat(key); }

TEST(SoundsManagerTest, FirstStartWritesTheDefaultsOnceAndThePanelShowsThem) {
  SoundWorld t;
  AudioListener::setPause(true);  // as a paused ride leaves it
  SceneOptions shown;
  shown.panelActive = true;
  ASSERT_TRUE(t.start("MainMenu", shown));

  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(Prefs::getInt(PrefKeys::kSoundFirstStartMarker), 1);
  EXPECT_FLOAT_EQ(stored(PrefKeys::kVolumeMusic), 1.0f);
  EXPECT_FLOAT_EQ(stored(PrefKeys::kVolumeSfx), 1.0f);
  ASSERT_TRUE(t.music()->clip);
  EXPECT_EQ(t.music()->clip->name(), "menu_loop");
  EXPECT_TRUE(t.music()->isPlaying());
  EXPECT_TRUE(t.music()->loop);
  EXPECT_FLOAT_EQ(t.music()->volume, 1.0f);
  // The panel was shown in the scene's first frame, before the manager's
  // first frame, and still shows the first-start volumes.
  EXPECT_FLOAT_EQ(t.slider("Fx")->value(), 1.0f);
  EXPECT_FLOAT_EQ(t.slider("Music")->value(), 1.0f);

  // Not a first start any more: the player's volumes survive the next start.
  t.slider("Music")->setValue(0.3f);
  t.slider("Fx")->setValue(0.4f);
  ASSERT_TRUE(t.start("MainMenu"));
  EXPECT_FLOAT_EQ(stored(PrefKeys::kVolumeMusic), 0.3f);
  EXPECT_FLOAT_EQ(stored(PrefKeys::kVolumeSfx), 0.4f);
  EXPECT_FLOAT_EQ(t.music()->volume, 0.3f);
  EXPECT_EQ(t.log.count("first start", "SOUND"), 1);
}

TEST(SoundsManagerTest, SlidersChangeTheLiveSourcesAndTheStoredValues) {
  SoundWorld t;
  ASSERT_TRUE(t.start("MainMenu"));
  t.slider("Fx")->setValue(0.25f);
  EXPECT_NEAR(t.source("ClickA")->volume, 0.25f, kEps);
  EXPECT_NEAR(stored(PrefKeys::kVolumeSfx), 0.25f, kEps);
  EXPECT_NEAR(t.source("Crowd")->volume, 0.7f, kEps) << "not listed in the menu's effect sources";
  EXPECT_NEAR(t.music()->volume, 1.0f, kEps);

  t.slider("Music")->setValue(0.3f);
  EXPECT_NEAR(t.music()->volume, 0.3f, kEps);
  EXPECT_NEAR(stored(PrefKeys::kVolumeMusic), 0.3f, kEps);
  EXPECT_NEAR(t.source("ClickA")->volume, 0.25f, kEps);

  // Showing the panel later fills the sliders from the store.
  Prefs::setFloat(PrefKeys::kVolumeSfx, 0.6f);
  t.showSettings();
  EXPECT_NEAR(t.slider("Fx")->value(), 0.6f, kEps);
  EXPECT_NEAR(t.slider("Music")->value(), 0.3f, kEps);
  EXPECT_NEAR(t.source("ClickA")->volume, 0.6f, kEps) << "the slider's event applies the stored value again";

  // Values a binding could pass that a slider never holds.
  t.manager()->Music_VolumeChanged(1.5f);
  EXPECT_NEAR(stored(PrefKeys::kVolumeMusic), 1.0f, kEps);
  t.manager()->Music_VolumeChanged(std::nanf(""));
  EXPECT_NEAR(stored(PrefKeys::kVolumeMusic), 1.0f, kEps);
  EXPECT_TRUE(t.log.contains("not a number", "SOUND"));
}

TEST(SoundsManagerTest, MasterVolumeAndFirstStartMarkerDoNotClobberEachOther) {
  SoundWorld t;
  // The menu's master volume moved before the manager ever ran: the marker
  // still reads 0, so the first-start volumes are written, and the master
  // volume is kept.
  Prefs::setFloat(PrefKeys::kMasterVolume, 0.8f);
  ASSERT_TRUE(t.start("MainMenu"));
  EXPECT_EQ(Prefs::getInt(PrefKeys::kSoundFirstStartMarker), 1);
  EXPECT_FLOAT_EQ(Prefs::getFloat(PrefKeys::kMasterVolume, 1.0f), 0.8f);

  t.slider("Music")->setValue(0.6f);
  t.slider("Fx")->setValue(0.2f);
  Prefs::setFloat(PrefKeys::kMasterVolume, 0.3f);  // the master volume slider moved
  t.reopenPrefs();                                 // the game restarts

  EXPECT_EQ(Prefs::getInt(PrefKeys::kSoundFirstStartMarker), 1);
  EXPECT_FLOAT_EQ(Prefs::getFloat(PrefKeys::kMasterVolume, 1.0f), 0.3f);
  ASSERT_TRUE(t.start("MainMenu"));
  EXPECT_FLOAT_EQ(stored(PrefKeys::kVolumeMusic), 0.6f) << "music must not be reset to 1.0";
  EXPECT_FLOAT_EQ(stored(PrefKeys::kVolumeSfx), 0.2f) << "effects must not be reset to 1.0";
  EXPECT_FLOAT_EQ(t.music()->volume, 0.6f);
  EXPECT_FLOAT_EQ(Prefs::getFloat(PrefKeys::kMasterVolume, 1.0f), 0.3f);
  EXPECT_EQ(t.log.count("first start", "SOUND"), 1);
}

TEST(SoundsManagerTest, MusicAndEffectCollectionDependOnTheScene) {
  struct Case {
    const char* scene;  // build index 1, 2, and one outside the build list
    const char* music;
    bool collects;
  };
  for (const Case& c : {Case{"MainMenu", "menu_loop", false}, Case{"GamePlay", "ride_loop", true},
                        Case{"TestScene", "ride_loop", false}}) {
    SCOPED_TRACE(c.scene);
    SoundWorld t;
    Prefs::setInt(PrefKeys::kSoundFirstStartMarker, 1);
    Prefs::setFloat(PrefKeys::kVolumeMusic, 0.5f);
    Prefs::setFloat(PrefKeys::kVolumeSfx, 0.4f);
    ASSERT_TRUE(t.start(c.scene));
    ASSERT_TRUE(t.music()->clip);
    EXPECT_EQ(t.music()->clip->name(), c.music);
    EXPECT_TRUE(t.music()->isPlaying());
    EXPECT_FLOAT_EQ(t.music()->volume, 0.5f);

    // Before the collection only the scene-data list follows the slider.
    t.runSeconds(1.5);
    t.slider("Fx")->setValue(0.3f);
    EXPECT_NEAR(t.source("ClickA")->volume, 0.3f, kEps);
    EXPECT_NEAR(t.source("Crowd")->volume, 0.7f, kEps);

    t.runSeconds(1.0);
    // The collection sets every source it finds to the stored effect volume
    // (0.3, stored by the slider); the music source is not an effect.
    EXPECT_NEAR(t.source("Crowd")->volume, c.collects ? 0.3f : 0.7f, kEps);
    EXPECT_NEAR(t.source("Thrower/Voice")->volume, c.collects ? 0.3f : 0.5f, kEps);
    EXPECT_EQ(t.manager()->sfxSource.size(), c.collects ? 4u : 1u);
    t.slider("Fx")->setValue(0.8f);
    EXPECT_NEAR(t.source("Crowd")->volume, c.collects ? 0.8f : 0.7f, kEps);
    EXPECT_NEAR(t.music()->volume, 0.5f, kEps);
  }
}

TEST(SoundsManagerTest, DestroyedEffectSourceIsSkippedAndTheVolumeStillStored) {
  SoundWorld t;
  ASSERT_TRUE(t.start("GamePlay"));
  t.runSeconds(2.5);  // collected: ClickA, Crowd, Thrower/Voice
  t.world().destroy(t.find("Thrower"));
  t.frame();
  t.world().destroy(t.source("ClickA"));  // a listed component removed on its own
  t.frame();

  const std::size_t faults = t.world().faultCount();
  t.slider("Fx")->setValue(0.2f);
  EXPECT_EQ(t.world().faultCount(), faults);
  EXPECT_NEAR(t.source("Crowd")->volume, 0.2f, kEps);
  EXPECT_NEAR(stored(PrefKeys::kVolumeSfx), 0.2f, kEps);
}

// The gain the sound device was last given for `source`'s clip: what is heard.
float heardGain(TestWorld& t, const AudioSource* source) {
  const auto* device = dynamic_cast<const NullAudioDevice*>(&t.world().system<AudioSystem>()->device());
  const VoiceParams* params = device ? device->voiceParams(source->voiceId()) : nullptr;
  return params ? params->gain : -1.0f;
}

// Stands in for a thrower: in one update it makes an object with its own
// sound and starts the sound at once.
class SourceMaker : public Component {
 public:
  bool armed = false;
  AudioSource* made = nullptr;
  void update() override {
    if (!armed) return;
    armed = false;
    GameObject* thrown = world()->createObject("Thrown");
    made = thrown->addComponent<AudioSource>();
    made->playOnAwake = false;
    made->volume = 0.8f;
    made->loop = true;
    made->clip = AudioClip::load(Content::path("sounds/sfx/throw_whoosh.ogg").string());
    made->play();
  }
};

TEST(SoundsManagerTest, EffectSliderReachesHiddenAndLaterSources) {
  SoundWorld t;
  Prefs::setInt(PrefKeys::kSoundFirstStartMarker, 1);
  Prefs::setFloat(PrefKeys::kVolumeMusic, 1.0f);
  Prefs::setFloat(PrefKeys::kVolumeSfx, 0.6f);
  ASSERT_TRUE(t.start("GamePlay"));
  auto loopOf = [](GameObject* o, const char* clip, bool playOnAwake) {
    auto* s = o->addComponent<AudioSource>();
    s->playOnAwake = playOnAwake;
    s->loop = true;
    s->clip = AudioClip::load(Content::path(std::string("sounds/sfx/") + clip + ".ogg").string());
    return s;
  };
  // Switched off at the collection: a finish panel's sting and a splash
  // template whose copies sound as they appear.
  GameObject* panel = t.world().createObject("Complete");
  AudioSource* sting = loopOf(panel, "win_sting", false);
  panel->setActive(false);
  GameObject* splashTemplate = t.world().createObject("SplashTemplate");
  loopOf(splashTemplate, "splash", true);
  splashTemplate->setActive(false);
  auto* maker = t.world().createObject("Thrower")->addComponent<SourceMaker>();
  t.runSeconds(2.5);
  EXPECT_NEAR(sting->volume, 0.6f, kEps) << "an inactive object's source is collected too";

  // After the collection: a source made and started within one frame, and a
  // copy of the switched-off template shown.
  maker->armed = true;
  GameObject* splash = t.world().instantiate(splashTemplate);
  splash->setActive(true);
  t.frame();
  ASSERT_NE(maker->made, nullptr);
  AudioSource* splashSource = splash->getComponent<AudioSource>();
  ASSERT_TRUE(maker->made->isPlaying());
  ASSERT_TRUE(splashSource->isPlaying());
  EXPECT_NEAR(heardGain(t, maker->made), 0.6f, kEps) << "heard at the effect volume from its first frame";
  EXPECT_NEAR(heardGain(t, splashSource), 0.6f, kEps);

  // The slider dragged down to 0 silences every one of them; the panel
  // shown later plays silent.
  t.slider("Fx")->setValue(0.5f);
  t.slider("Fx")->setValue(0.0f);
  panel->setActive(true);
  sting->play();
  t.frame();
  for (const AudioSource* s : {maker->made, splashSource, sting, t.source("Crowd")}) {
    EXPECT_NEAR(heardGain(t, s), 0.0f, kEps) << s->describePath();
  }
  EXPECT_NEAR(t.music()->volume, 1.0f, kEps) << "the music is not an effect";
  EXPECT_NEAR(heardGain(t, t.music()), 1.0f, kEps);

  // One of them destroyed: skipped, and the others still follow.
  t.world().destroy(maker->made->gameObject());
  t.frame();
  const std::size_t faults = t.world().faultCount();
  t.slider("Fx")->setValue(0.4f);
  t.frame();
  EXPECT_EQ(t.world().faultCount(), faults);
  EXPECT_NEAR(heardGain(t, splashSource), 0.4f, kEps);
  EXPECT_NEAR(heardGain(t, sting), 0.4f, kEps);
}

TEST(SoundsManagerTest, LaterSourcesKeepTheirVolumeWithoutACollectionOrAManager) {
  struct Case {
    const char* name;
    bool manager;
    const char* scene;
    float expected;  // volume of a source made after 2.5 s, effect volume 0.3
  };
  for (const Case& c : {Case{"gameplay scene", true, "GamePlay", 0.3f}, Case{"menu scene", true, "MainMenu", 0.8f},
                        Case{"no manager", false, "GamePlay", 0.8f}}) {
    SCOPED_TRACE(c.name);
    SoundWorld t;
    Prefs::setInt(PrefKeys::kSoundFirstStartMarker, 1);
    Prefs::setFloat(PrefKeys::kVolumeSfx, 0.3f);
    if (c.manager) {
      ASSERT_TRUE(t.start(c.scene));
    } else {
      ASSERT_TRUE(t.loadSceneText(R"({"objects":[]})", c.scene));
    }
    t.runSeconds(2.5);
    auto* later = t.world().createObject("Later")->addComponent<AudioSource>();
    later->volume = 0.8f;
    t.frame(2);
    EXPECT_NEAR(later->volume, c.expected, kEps);

    // A source put under the effect volume by its maker follows it in any
    // scene with a manager, and keeps its volume without one.
    auto* own = t.world().createObject("Own")->addComponent<AudioSource>();
    own->volume = 0.8f;
    SoundsManager::followEffectVolume(own);
    EXPECT_NEAR(own->volume, c.manager ? 0.3f : 0.8f, kEps);
    EXPECT_NEAR(SoundsManager::effectVolume(), c.manager ? 0.3f : 1.0f, kEps);

    // A source left to its owner is never written by the manager.
    auto* owned = t.world().createObject("Owned")->addComponent<AudioSource>();
    owned->volume = 0.05f;
    SoundsManager::leaveToOwner(owned);
    if (c.manager) t.manager()->SFX_VolumeChanged(0.9f);
    t.frame();
    EXPECT_NEAR(owned->volume, 0.05f, kEps);
    EXPECT_NEAR(own->volume, c.manager ? 0.9f : 0.8f, kEps);
  }
}

TEST(SoundsManagerTest, InstanceIsTheLastManagerAndClearedWhenItGoes) {
  SoundWorld t;
  ASSERT_TRUE(t.start("MainMenu"));
  EXPECT_EQ(SoundsManager::Instance(), t.manager());

  GameObject* second = t.world().createObject("SecondAudio");
  auto* later = second->addComponent<SoundsManager>();
  EXPECT_EQ(SoundsManager::Instance(), later) << "the last created manager registers itself";
  t.world().destroy(t.find("Audio"));
  t.frame();
  EXPECT_EQ(SoundsManager::Instance(), later) << "an older manager going does not unregister the newer";
  t.world().destroy(second);
  t.frame();
  EXPECT_EQ(SoundsManager::Instance(), nullptr);

  // A scene change takes the scene's manager with it.
  ASSERT_TRUE(t.start("GamePlay"));
  ASSERT_NE(SoundsManager::Instance(), nullptr);
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"Empty"}]})"));
  EXPECT_EQ(SoundsManager::Instance(), nullptr);
  EXPECT_FALSE(SoundsManager::playDamageClip(nullptr, nullptr));
}

// Stands in for a course component or a character: plays a clip through the
// helper, then does its own work, which must happen whether or not it sounded.
class HitProbe : public Component {
 public:
  bool taunt = false;
  bool played = false;
  int hits = 0;
  void hit() {
    AudioSource* source = getComponent<AudioSource>();
    played = taunt ? SoundsManager::playTauntClip(source, this) : SoundsManager::playDamageClip(source, this);
    ++hits;  // the damage is taken, the throw goes on
  }
};

TEST(SoundsManagerTest, ClipHelpersSkipTheSoundWithALogLineAndTheCallerGoesOn) {
  struct Case {
    const char* name;
    bool manager;
    bool source;
    bool taunt;
    std::string clips;   // the list the helper draws from
    const char* logged;  // empty: plays
  };
  const std::string oneClip = R"(["asset:sounds/sfx/hurt_ugh.ogg"])";
  for (const Case& c : {
           Case{"no manager", false, true, false, oneClip, "no SoundsManager"},
           Case{"no source", true, false, false, oneClip, "no audio source"},
           Case{"empty damage list", true, true, false, "[]", "has no damageClip"},
           Case{"empty clip entry", true, true, false, "[null]", "entry 0 is empty"},
           Case{"empty taunt list", true, true, true, "[]", "has no tauntClip"},
           Case{"damage plays", true, true, false, oneClip, ""},
           Case{"taunt plays", true, true, true, oneClip, ""},
       }) {
    SCOPED_TRACE(c.name);
    SoundWorld t;
    SceneOptions o;
    (c.taunt ? o.tauntClip : o.damageClip) = c.clips;
    if (c.manager) {
      ASSERT_TRUE(t.start("GamePlay", o));
    } else {
      ASSERT_TRUE(t.loadSceneText(R"({"objects":[]})"));
    }
    GameObject* rider = t.world().createObject("Rider");
    if (c.source) rider->addComponent<AudioSource>()->playOnAwake = false;
    auto* probe = rider->addComponent<HitProbe>();
    probe->taunt = c.taunt;
    probe->hit();
    t.frame();

    EXPECT_EQ(probe->hits, 1);
    const bool plays = std::string(c.logged).empty();
    EXPECT_EQ(probe->played, plays);
    if (plays) {
      AudioSource* source = rider->getComponent<AudioSource>();
      EXPECT_TRUE(source->isPlaying());
      if (c.taunt) {
        ASSERT_TRUE(source->clip);
        EXPECT_EQ(source->clip->name(), "hurt_ugh");
        EXPECT_FALSE(source->loop);
        EXPECT_FALSE(source->playOnAwake);
      } else {
        EXPECT_EQ(source->oneShotCount(), 1u);
      }
    } else {
      EXPECT_TRUE(t.log.contains(c.logged, "SOUND"));
      EXPECT_TRUE(t.log.contains("Rider", "SOUND")) << "the line names the caller";
    }
  }
}

// The shipped scenes: each has its manager, music and clip lists.
TEST(SoundsManagerSceneTest, MenuAndRideScenesCarryTheirManager) {
  {
    TestWorld t;
    ASSERT_TRUE(t.loadScene("MainMenu"));
    t.frame();
    SoundsManager* manager = SoundsManager::Instance();
    ASSERT_NE(manager, nullptr);
    AudioSource* music = manager->musicSource();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->name(), "menu_loop");
    EXPECT_TRUE(music->isPlaying());
  }
  {
    RideWorld t;
    SoundsManager* manager = SoundsManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->musicSource()->clip);
    EXPECT_EQ(manager->musicSource()->clip->name(), "ride_loop");
    EXPECT_TRUE(manager->musicSource()->isPlaying());
    EXPECT_FALSE(manager->damageClip.empty());
    EXPECT_FALSE(manager->tauntClip.empty());
    for (const auto& clip : manager->damageClip) EXPECT_TRUE(clip);
    for (const auto& clip : manager->tauntClip) EXPECT_TRUE(clip);

    // The ride's settings panel drives this manager.
    AudioPanel* panel = t.world().findObjectOfType<AudioPanel>(true);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->musicSlider);
    panel->musicSlider->setValue(0.45f);
    EXPECT_NEAR(manager->musicSource()->volume, 0.45f, kEps);
    EXPECT_NEAR(Prefs::getFloat(PrefKeys::kVolumeMusic), 0.45f, kEps);

    Prefs::setFloat(PrefKeys::kVolumeSfx, 0.35f);
    t.runSeconds(2.5);
    ASSERT_FALSE(manager->sfxSource.empty());
    for (const Ref<AudioSource>& source : manager->sfxSource) {
      if (source) {
        EXPECT_NEAR(source->volume, 0.35f, kEps) << source->describePath();
      }
    }
  }
}

}  // namespace
}  // namespace fw::test
