#include "common/SoundsManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/PrefKeys.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"

namespace fw {

namespace {

constexpr const char* kTag = "SOUND";

std::string who(const Component* caller) { return caller ? caller->describePath() : std::string("(no caller)"); }

}  // namespace

Ref<SoundsManager> SoundsManager::instance_;

SoundsManager* SoundsManager::Instance() { return instance_.get(); }

// ---------------------------------------------------------------- lifecycle

void SoundsManager::awake() {
  instance_ = this;
  // Sources that start before this manager's first frame already play at the
  // effect volume it will apply.
  effectVolume_ = storedEffectVolume();
}

void SoundsManager::onDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
}

void SoundsManager::start() {
  // 1. A ride paused with the listener's pause must not leave this scene silent.
  AudioListener::setPause(false);
  // 2.
  applyFirstStartDefaults();
  effectVolume_ = storedVolume(PrefKeys::kVolumeSfx);
  // 3.
  const int buildIndex = world()->scenes().activeScene().buildIndex;
  const bool menu = buildIndex == kMenuBuildIndex;
  if (AudioSource* music = musicSource()) {
    music->clip = menu ? menuMusic : gameMusic;
    music->loop = true;
    music->volume = storedVolume(PrefKeys::kVolumeMusic);
    if (music->clip) {
      music->play();
      Log::info(kTag, str(describePath(), ": music \"", music->clip->name(), "\" at volume ", music->volume));
    } else {
      Log::warn(kTag, str(describePath(), ": no ", menu ? "menuMusic" : "gameMusic", " clip; the scene has no music"));
    }
  } else {
    Log::warn(kTag, str(describePath(), ": no audio source on the manager's object; the scene has no music"));
  }
  // 4.
  if (buildIndex == kGamePlayBuildIndex) invoke("GetAudioSources", kCollectDelay);
}

// ---------------------------------------------------------------- volumes

void SoundsManager::applyFirstStartDefaults() {
  if (Prefs::getInt(PrefKeys::kSoundFirstStartMarker) == kFirstStartDone) return;
  Prefs::setInt(PrefKeys::kSoundFirstStartMarker, kFirstStartDone);
  Prefs::setFloat(PrefKeys::kVolumeMusic, kFirstStartVolume);
  Prefs::setFloat(PrefKeys::kVolumeSfx, kFirstStartVolume);
  Log::info(kTag, "first start: music and effect volumes set to 1");
}

float SoundsManager::storedVolume(const char* key) {
  const float v = Prefs::getFloat(key);
  if (!std::isfinite(v)) {
    Log::warn(kTag, str("stored \"", key, "\" is not a number; played as 0"));
    return 0.0f;
  }
  if (v < 0.0f || v > 1.0f) {
    Log::warn(kTag, str("stored \"", key, "\" = ", v, " is outside 0..1; clamped"));
    return std::clamp(v, 0.0f, 1.0f);
  }
  return v;
}

bool SoundsManager::sliderValue(float& value, const char* handler) const {
  if (std::isnan(value)) {
    Log::warn(kTag, str(describePath(), ": ", handler, " with a value that is not a number; ignored"));
    return false;
  }
  value = std::clamp(value, 0.0f, 1.0f);
  return true;
}

void SoundsManager::SFX_VolumeChanged(float value) {
  if (!sliderValue(value, "SFX_VolumeChanged")) return;
  int gone = 0;
  for (const Ref<AudioSource>& entry : sfxSource) {
    if (AudioSource* source = entry.get()) {
      source->volume = value;
    } else {
      ++gone;  // destroyed since it was listed (a removed character); nothing to set
    }
  }
  if (gone > 0) Log::debug(kTag, str(describePath(), ": ", gone, " listed effect source(s) are gone; skipped"));
  effectVolume_ = value;
  Prefs::setFloat(PrefKeys::kVolumeSfx, value);
}

void SoundsManager::Music_VolumeChanged(float value) {
  if (!sliderValue(value, "Music_VolumeChanged")) return;
  if (AudioSource* music = musicSource()) {
    music->volume = value;
  } else {
    Log::warn(kTag, str(describePath(), ": no music source to set; the volume is still stored"));
  }
  Prefs::setFloat(PrefKeys::kVolumeMusic, value);
}

void SoundsManager::GetAudioSources() {
  // Inactive objects too: a panel's sting or a splash template is switched
  // off now and heard later.
  const AudioSource* own = musicSource();
  for (AudioSource* source : world()->findObjectsOfType<AudioSource>(true)) {
    if (source != own && !seen_.contains(key(*source))) sfxSource.emplace_back(source);
  }
  // The sources left to their owners stay seen; the listed ones become seen.
  for (const Ref<AudioSource>& entry : sfxSource) {
    if (const AudioSource* source = entry.get()) seen_.insert(key(*source));
  }
  if (own != nullptr) seen_.insert(key(*own));
  collected_ = true;
  const float volume = storedVolume(PrefKeys::kVolumeSfx);
  effectVolume_ = volume;
  int set = 0;
  for (const Ref<AudioSource>& entry : sfxSource) {
    if (AudioSource* source = entry.get()) {
      source->volume = volume;
      ++set;
    }
  }
  Log::info(kTag, str(describePath(), ": ", set, " effect source(s) set to volume ", volume));
}

AudioSource* SoundsManager::musicSource() const { return getComponent<AudioSource>(); }

// ---------------------------------------------------------------- sources that appear later

float SoundsManager::storedEffectVolume() {
  // Before the first frame the first-start volumes may not be written yet;
  // they will be, and then the effect volume reads 1.
  if (Prefs::getInt(PrefKeys::kSoundFirstStartMarker) != kFirstStartDone) return kFirstStartVolume;
  return storedVolume(PrefKeys::kVolumeSfx);
}

float SoundsManager::effectVolume() {
  const SoundsManager* manager = Instance();
  return manager != nullptr ? manager->effectVolume_ : 1.0f;
}

std::uint64_t SoundsManager::key(const AudioSource& source) {
  const HandleId id = source.handle();
  return (static_cast<std::uint64_t>(id.slot) << 32) | id.generation;
}

void SoundsManager::followEffectVolume(AudioSource* source) {
  SoundsManager* manager = Instance();
  if (manager == nullptr || source == nullptr) return;
  manager->adopt(*source);
}

void SoundsManager::leaveToOwner(AudioSource* source) {
  SoundsManager* manager = Instance();
  if (manager == nullptr || source == nullptr) return;
  manager->seen_.insert(key(*source));
}

bool SoundsManager::adopt(AudioSource& source) {
  if (&source == musicSource()) return false;
  if (!seen_.insert(key(source)).second) return false;
  sfxSource.emplace_back(&source);
  source.volume = effectVolume_;
  Log::debug(kTag, str(describePath(), ": effect source ", source.describePath(), " set to volume ", effectVolume_));
  return true;
}

void SoundsManager::lateUpdate() {
  if (!collected_) return;
  // Late in the frame, before the sound system sends this frame's volumes
  // out at its end: a source made or shown earlier in the frame (a thrown
  // object's impact in the physics step, a whoosh started in an update or by
  // an animation event) is heard at the effect volume from its first sample.
  // Only enabled sources can play, and the audio system lists those, so a
  // new or newly shown one is found without walking the scene.
  AudioSystem* audio = world()->system<AudioSystem>();
  if (audio == nullptr) return;
  for (AudioSource* source : audio->sources()) adopt(*source);
}

// ---------------------------------------------------------------- clips for callers

std::shared_ptr<AudioClip> SoundsManager::pickClip(const std::vector<std::shared_ptr<AudioClip>>& list,
                                                   const char* listName, const Component* caller) {
  if (list.empty()) {
    Log::warn(kTag, str(who(caller), ": the sound manager has no ", listName, "; sound skipped"));
    return nullptr;
  }
  const int index = Random::pickIndex(list, listName);
  const std::shared_ptr<AudioClip>& clip = list[static_cast<std::size_t>(index)];
  if (!clip) {
    Log::warn(kTag, str(who(caller), ": ", listName, " entry ", index, " is empty; sound skipped"));
    return nullptr;
  }
  return clip;
}

bool SoundsManager::playDamageClip(AudioSource* source, const Component* caller) {
  SoundsManager* manager = Instance();
  if (manager == nullptr) {
    Log::warn(kTag, str(who(caller), ": no SoundsManager in the scene; damage sound skipped"));
    return false;
  }
  if (source == nullptr) {
    Log::warn(kTag, str(who(caller), ": no audio source for the damage sound; sound skipped"));
    return false;
  }
  std::shared_ptr<AudioClip> clip = pickClip(manager->damageClip, "damageClip", caller);
  if (!clip) return false;
  Log::info(kTag, str(who(caller), ": damage sound \"", clip->name(), "\" on ", source->describePath()));
  source->playOneShot(std::move(clip));
  return true;
}

bool SoundsManager::playTauntClip(AudioSource* source, const Component* caller) {
  SoundsManager* manager = Instance();
  if (manager == nullptr) {
    Log::warn(kTag, str(who(caller), ": no SoundsManager in the scene; taunt sound skipped"));
    return false;
  }
  if (source == nullptr) {
    Log::warn(kTag, str(who(caller), ": no audio source for the taunt sound; sound skipped"));
    return false;
  }
  std::shared_ptr<AudioClip> clip = pickClip(manager->tauntClip, "tauntClip", caller);
  if (!clip) return false;
  Log::info(kTag, str(who(caller), ": says \"", clip->name(), "\" at volume ", source->volume));
  source->loop = false;
  source->playOnAwake = false;
  source->clip = std::move(clip);
  source->play();
  return true;
}

void SoundsManager::describe(Reflect<SoundsManager>& r) {
  r.field("menuMusic", &SoundsManager::menuMusic);
  r.field("gameMusic", &SoundsManager::gameMusic);
  r.field("sfxSource", &SoundsManager::sfxSource);
  r.field("tauntClip", &SoundsManager::tauntClip);
  r.field("damageClip", &SoundsManager::damageClip);
  r.method("SFX_VolumeChanged", &SoundsManager::SFX_VolumeChanged);
  r.method("Music_VolumeChanged", &SoundsManager::Music_VolumeChanged);
  r.method("GetAudioSources", &SoundsManager::GetAudioSources);
}

}  // namespace fw
