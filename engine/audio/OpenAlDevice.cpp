/*
 * Plays voices through a pool of OpenAL sources. Starting a voice binds a source and a buffer but
 * only marks it pending; flush makes it sound, so settings pushed in between apply from the first
 * sample. Each frame's advance returns finished sources to the pool and then frees buffers whose
 * clips are gone. OpenAL calls act on the current context, so the public methods select this
 * device's context first and the private helpers rely on that.
 */
#include "engine/audio/OpenAlDevice.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace fw {

namespace {

// OpenAL treats a pitch of 0 as invalid on some implementations; this is slow
// enough to be heard as held still.
constexpr float kMinAlPitch = 0.001f;

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(const std::string& name, std::string& error) {
  ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
  if (!device) {
    error = name.empty() ? "alcOpenDevice found no sound output" : str("alcOpenDevice found no output \"", name, "\"");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "cannot make an OpenAL context on the sound output";
    return nullptr;
  }
  // The distance model belongs to the current context, so this has to follow
  // alcMakeContextCurrent.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
  std::string deviceName = specifier && *specifier ? specifier : "OpenAL";
  Log::info("AUDIO", str("sound output: ", deviceName));
  return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(device, context, std::move(deviceName)));
}

OpenAlDevice::OpenAlDevice(ALCdevice* device, ALCcontext* context, std::string name)
    : device_(device), context_(context), name_(std::move(name)) {}

// The order matters: OpenAL will not delete a buffer still attached to a source, so sources are
// detached and deleted first. The context is then made non-current before it is destroyed, and the
// device closes last.
OpenAlDevice::~OpenAlDevice() {
  makeCurrent();
  for (ALuint s : allSources_) {
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
  }
  if (!allSources_.empty()) alDeleteSources(static_cast<ALsizei>(allSources_.size()), allSources_.data());
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
  if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

void OpenAlDevice::makeCurrent() const {
  // Several worlds (tests) may each hold a device; AL calls act on the current context.
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

VoiceId OpenAlDevice::createVoice() {
  VoiceId id = nextId_++;
  if (nextId_ == kNoVoice) nextId_ = 1;
  voices_[id] = Voice{};
  return id;
}

void OpenAlDevice::destroyVoice(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  makeCurrent();
  // Without this the source would stay counted in allSources_ but never return to the free list.
  release(it->second);
  voices_.erase(it);
}

// A missing or empty clip is refused before anything changes, so a sound already on the voice goes
// on. Past that check the old sound is released first, which lets a restart reuse its own channel
// even when the pool is full; a later failure therefore leaves the voice silent.
bool OpenAlDevice::start(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !clip || clip->frames() == 0) return false;
  makeCurrent();
  Voice& v = it->second;
  release(v);
  ALuint buffer = bufferFor(clip);
  if (!buffer) return false;
  ALuint source = acquireSource(params.priority);
  if (!source) {
    if (!warnedNoSource_) {
      warnedNoSource_ = true;
      Log::warn("AUDIO", str("all ", allSources_.size(), " mixer channels are busy with sounds of equal or higher ",
                             "priority; \"", clip->name(), "\" and later sounds like it stay silent"));
    }
    return false;
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  v.clip = std::move(clip);
  v.params = params;
  v.source = source;
  v.pendingPlay = true;
  v.paused = false;
  apply(v);
  return true;
}

void OpenAlDevice::stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  makeCurrent();
  release(it->second);
}

void OpenAlDevice::setPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  if (!v.source || v.paused == paused) return;
  makeCurrent();
  v.paused = paused;
  if (v.pendingPlay) return;  // flush starts it once it is neither paused nor held by the listener
  ALint s = state(v);
  if (paused && s == AL_PLAYING) alSourcePause(v.source);
  // Under the master pause the source stays paused here; setMasterPaused resumes it later, as the
  // voice's own pause flag is now clear.
  if (!paused && s == AL_PAUSED && (!masterPaused_ || v.params.ignoresListenerPause)) alSourcePlay(v.source);
}

void OpenAlDevice::setParams(VoiceId voice, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.params = params;
  if (it->second.source) {
    makeCurrent();
    apply(it->second);
  }
}

// A voice waiting for flush, or frozen only by the master pause, counts as playing although OpenAL
// is not sounding it.
bool OpenAlDevice::isPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  const Voice& v = it->second;
  if (!v.source || v.paused) return false;
  if (v.pendingPlay) return true;
  makeCurrent();
  ALint s = state(v);
  return s == AL_PLAYING || (s == AL_PAUSED && masterPaused_ && !v.params.ignoresListenerPause);
}

double OpenAlDevice::position(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !it->second.source || it->second.pendingPlay) return 0.0;
  makeCurrent();
  if (state(it->second) == AL_STOPPED) return 0.0;
  ALfloat seconds = 0.0f;
  alGetSourcef(it->second.source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

// The engine looks along +z. With no rotation, forward (0, 0, 1) becomes (0, 0, -1), OpenAL's
// default facing, and position (1, 2, 3) becomes (1, 2, -3).
void OpenAlDevice::setListener(const glm::vec3& position, const glm::quat& rotation) {
  makeCurrent();
  glm::vec3 f = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  glm::vec3 u = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  alListener3f(AL_POSITION, position.x, position.y, -position.z);
  const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlDevice::setMasterGain(float gain) {
  makeCurrent();
  alListenerf(AL_GAIN, gain);
}

void OpenAlDevice::setMasterPaused(bool paused) {
  if (paused == masterPaused_) return;
  makeCurrent();
  masterPaused_ = paused;
  for (auto& [id, v] : voices_) {
    // Pending voices are left to flush, and voices paused by their source must not resume when the
    // master pause lifts.
    if (!v.source || v.pendingPlay || v.paused || v.params.ignoresListenerPause) continue;
    ALint s = state(v);
    if (paused && s == AL_PLAYING) alSourcePause(v.source);
    if (!paused && s == AL_PAUSED) alSourcePlay(v.source);
  }
}

void OpenAlDevice::advance(double /*realSeconds*/) {
  // OpenAL keeps its own clock; the frame start is where finished voices give
  // back their channels and clips no one holds give back their buffers.
  makeCurrent();
  // Reaping comes first because it drops the voices' hold on their clips, so a buffer can be
  // detached and freed in the same frame.
  reapFinished();
  purgeBuffers();
}

void OpenAlDevice::flush() {
  makeCurrent();
  for (auto& [id, v] : voices_) {
    // A held voice stays pending and is tried again at each flush, so it starts from its beginning
    // once the hold ends.
    if (!v.pendingPlay || v.paused || (masterPaused_ && !v.params.ignoresListenerPause)) continue;
    alSourcePlay(v.source);
    v.pendingPlay = false;
  }
}

// Returns the clip's buffer, uploading it on first use, or 0 on failure. Failures are not cached,
// so the next start tries again.
ALuint OpenAlDevice::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) {
    // The map is keyed by address, which a new clip can inherit from a dead one; the weak pointer
    // tells them apart. No voice can still be using the stale buffer, since a bound voice keeps
    // its clip alive.
    if (it->second.clip.lock() == clip) return it->second.id;
    // A clip that died left its address to this one: the buffer is stale.
    alDeleteBuffers(1, &it->second.id);
    buffers_.erase(it);
  }
  const std::size_t bytes = clip->samples().size() * sizeof(std::int16_t);
  // alBufferData takes the size as a signed int.
  if (bytes > static_cast<std::size_t>(INT_MAX)) {
    Log::warn("AUDIO", str("\"", clip->name(), "\" is too long for one OpenAL buffer; it stays silent"));
    return 0;
  }
  // Clears any earlier error, which would otherwise be blamed on this upload.
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  alBufferData(id, clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip->samples().data(),
               static_cast<ALsizei>(bytes), clip->sampleRate());
  ALenum err = alGetError();
  if (err != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    if (!warnedUpload_) {
      warnedUpload_ = true;
      Log::warn("AUDIO",
                str("OpenAL refused the sound \"", clip->name(), "\" (error 0x", std::hex, err, "); it stays silent"));
    }
    return 0;
  }
  buffers_[clip.get()] = Buffer{clip, id};
  return id;
}

// Tries the cheapest way first: a free source, then finished ones, then a new one, then taking one
// from another voice. Returns 0 if all fail.
ALuint OpenAlDevice::acquireSource(int priority) {
  if (freeSources_.empty()) reapFinished();
  if (freeSources_.empty() && !poolFull_ && allSources_.size() < static_cast<std::size_t>(kMaxSources)) {
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() == AL_NO_ERROR) {
      allSources_.push_back(s);
      freeSources_.push_back(s);
    } else {
      // Stays set, so from here on sources are only recycled.
      poolFull_ = true;
    }
  }
  if (freeSources_.empty()) {
    // Take the channel of the least important sound, when it matters less than this one.
    Voice* victim = nullptr;
    for (auto& [id, v] : voices_) {
      // A larger number matters less, and ties keep their channel. For a request at 128 against
      // voices at 128, 200 and 256, the one at 256 loses its source; if all are at 128, none does.
      if (v.source && v.params.priority > priority && (!victim || v.params.priority > victim->params.priority)) {
        victim = &v;
      }
    }
    if (victim) release(*victim);
  }
  if (freeSources_.empty()) return 0;
  ALuint s = freeSources_.back();
  freeSources_.pop_back();
  return s;
}

// Stopping comes before detaching because OpenAL rejects a buffer change on a playing or paused
// source. On a voice without a source this only clears the flags and the clip.
void OpenAlDevice::release(Voice& v) {
  if (v.source) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    freeSources_.push_back(v.source);
  }
  v.source = 0;
  v.clip.reset();
  v.pendingPlay = false;
  v.paused = false;
}

void OpenAlDevice::apply(const Voice& v) const {
  const VoiceParams& p = v.params;
  alSourcef(v.source, AL_GAIN, p.gain);
  alSourcef(v.source, AL_PITCH, std::max(p.pitch, kMinAlPitch));
  alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  // Both branches set the relative flag, position and rolloff, because a pooled source keeps the
  // values of the voice that had it before.
  if (p.spatial) {
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(v.source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    // With minimum 1 and maximum 500, gain is full up to 1 m, 0.25 at 4 m, and stays at 0.002 from
    // 500 m on.
    alSourcef(v.source, AL_REFERENCE_DISTANCE, p.minDistance);
    alSourcef(v.source, AL_MAX_DISTANCE, p.maxDistance);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    // Flat: at the listener, no distance attenuation.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
  }
}

ALint OpenAlDevice::state(const Voice& v) const {
  ALint s = AL_STOPPED;
  if (v.source) alGetSourcei(v.source, AL_SOURCE_STATE, &s);
  return s;
}

void OpenAlDevice::reapFinished() {
  for (auto& [id, v] : voices_) {
    // The pending check is needed because a recycled source still reads AL_STOPPED until it is
    // played; without it a voice waiting for flush would lose its channel.
    if (v.source && !v.pendingPlay && state(v) == AL_STOPPED) release(v);
  }
}

void OpenAlDevice::purgeBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    // An expired clip means no voice is bound to this buffer, so OpenAL will accept the delete.
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace fw
