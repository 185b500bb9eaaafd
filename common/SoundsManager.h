#pragma once
// The scene's sound manager: one in the menu scene, one in the gameplay scene.
//
// On its first frame it releases the listener's global pause (a paused ride
// leaves audio paused), writes the first-start volumes when the integer
// marker "Volume" does not read 1, and loops the scene's music on the audio
// source of its own object: `menuMusic` in the menu (build index 1),
// `gameMusic` anywhere else, at the stored music volume. In the gameplay
// scene (build index 2) it collects the scene's effect sources 2 game seconds
// later, those on inactive objects too (the finish and fail panels' stings,
// the splash template), and sets them to the stored effect volume.
//
// From the collection on it keeps every effect source under the effect
// slider: each frame (lateUpdate) it goes through the audio system's enabled
// sources and lists the ones it has not seen yet (a thrown object and its
// impact child when shown, a copy of a template, a bicycle that started
// late), setting them to the current effect volume before the frame's sound
// goes out at the end of the frame. Only enabled sources can play, so a
// source on an object shown later is listed the frame it is shown; one made
// after that point (in a later lateUpdate or in onGUI) is listed in the next
// frame. Before the collection only the listed sources follow the slider.
//
// Code that makes a source of its own may list it at once with
// followEffectVolume(). A source whose level its owner sets every frame (the
// bicycle's speed-dependent loops) is handed over with leaveToOwner(): the
// owner plays it at its own level × effectVolume(), and the manager never
// writes it. With no manager in the scene none of this happens and every
// source keeps the volume it was given.
//
// The settings sliders are bound to SFX_VolumeChanged / Music_VolumeChanged
// (scene bindings pass the slider's value as a float, 0..1). Each handler
// applies the value to the live sources and always stores it, also when some
// listed sources were destroyed since they were listed.
//
// The characters and the course play the clip lists through playDamageClip /
// playTauntClip: with no manager, no audio source or no usable clip they log
// one line and play nothing, so the caller's damage, throw or removal goes on.
//
// Instance() is the manager that woke last and is null once it is destroyed.
//
// The integer marker shares the text "Volume" with the float master volume of
// the menu; the preference store keeps a value per key and type, so the two
// never overwrite each other (moving the master volume does not bring back
// the first-start defaults).
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class GameObject;

class SoundsManager : public Component {
 public:
  static constexpr int kMenuBuildIndex = 1;
  static constexpr int kGamePlayBuildIndex = 2;
  // Game seconds from the gameplay scene's first frame to the effect-source collection.
  static constexpr float kCollectDelay = 2.0f;
  // Value of the integer "Volume" marker once the first-start volumes are written.
  static constexpr int kFirstStartDone = 1;
  // Music and effect volume written at first start.
  static constexpr float kFirstStartVolume = 1.0f;

  // The manager registered last, or null when there is none (callers treat
  // null as "no sound").
  static SoundsManager* Instance();

  // Scene fields, in this order.
  std::shared_ptr<AudioClip> menuMusic;  // music of the menu scene
  std::shared_ptr<AudioClip> gameMusic;  // music of every other scene
  // Sources that follow the effect volume: scene data in the menu, filled by
  // GetAudioSources (and after it, frame by frame) in the gameplay scene.
  // Entries go empty when destroyed.
  std::vector<Ref<AudioSource>> sfxSource;
  std::vector<std::shared_ptr<AudioClip>> tauntClip;   // spoken taunts of the taunting characters
  std::vector<std::shared_ptr<AudioClip>> damageClip;  // hit sounds played on the rider

  // Effect slider moved to `value` (0..1): every live source of sfxSource
  // takes it, then "Volumesfx" stores it.
  void SFX_VolumeChanged(float value);
  // Music slider moved to `value` (0..1): the music source takes it, then
  // "VolumeMusic" stores it.
  void Music_VolumeChanged(float value);
  // Appends every audio source of the scene, on active and inactive objects,
  // except the music source and the sources left to their owners, to
  // sfxSource, and sets the listed sources to "Volumesfx". From then on new
  // sources are listed as they appear.
  void GetAudioSources();

  // The manager's music source (the first audio source of its object), or null.
  AudioSource* musicSource() const;

  // The effect volume (0..1) effect sources play at: the live manager's (the
  // stored "Volumesfx" from its creation on, then each effect slider value),
  // or 1 when there is no manager.
  static float effectVolume();
  // Puts `source` under the effect volume now: with a manager it is listed in
  // sfxSource and set to effectVolume(); with none, or a null source, nothing
  // changes.
  static void followEffectVolume(AudioSource* source);
  // `source`'s owner sets its volume itself every frame, as its own level ×
  // effectVolume(): the collection and the frame-by-frame listing leave it
  // out. With no manager, or a null source, nothing changes.
  static void leaveToOwner(AudioSource* source);

  // Plays a random damage clip as a one-shot on `source`. False, with one log
  // line naming `caller` (may be null), when there is no manager, no source,
  // no damage clip or the picked clip is empty.
  static bool playDamageClip(AudioSource* source, const Component* caller);
  // Puts a random taunt clip on `source` (looping off, play-on-start off) and
  // plays it. False, with one log line, as playDamageClip.
  static bool playTauntClip(AudioSource* source, const Component* caller);

  // First-start volumes: when the integer "Volume" does not read 1, writes it
  // as 1 and "VolumeMusic" and "Volumesfx" as 1.0. Safe to call repeatedly.
  static void applyFirstStartDefaults();
  // A stored volume (float, default 0.0) made safe to apply: clamped to 0..1,
  // a non-finite value read as 0 (logged).
  static float storedVolume(const char* key);

  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

  static void describe(Reflect<SoundsManager>& r);

 private:
  // A random usable clip of `list`, or null with a log line.
  static std::shared_ptr<AudioClip> pickClip(const std::vector<std::shared_ptr<AudioClip>>& list, const char* listName,
                                             const Component* caller);
  // `value` checked for a handler: false (logged) when not a number, else clamped to 0..1.
  bool sliderValue(float& value, const char* handler) const;
  // The effect volume the store holds now: "Volumesfx", or the first-start
  // volume while the first-start volumes are not written yet.
  static float storedEffectVolume();
  // Lists `source` and sets it to effectVolume_, unless it is the music
  // source or was seen before. True when newly listed.
  bool adopt(AudioSource& source);
  // A source's identity that a later source never shares (handle slot and generation).
  static std::uint64_t key(const AudioSource& source);

  static Ref<SoundsManager> instance_;
  float effectVolume_ = kFirstStartVolume;
  bool collected_ = false;  // GetAudioSources ran: unseen sources are listed frame by frame
  // Keys of the sources seen: listed ones and those left to their owners.
  std::unordered_set<std::uint64_t> seen_;
};

}  // namespace fw
