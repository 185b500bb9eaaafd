/*
 * Records a ride frame by frame, or feeds a recorded one back and checks that it goes the same
 * way. beginFrame() finds the ride, then either captures the frame's inputs into recording_ or
 * writes the next frame of playback_ into the input layer. endFrame() takes the bicycle's
 * position, tests for an ending and closes the recording or the verdict. Both directions share
 * startRide(), which fixes the clock and the random seed, so it has to run before the first frame
 * is captured or applied. Frame numbers are indexes into the recorded frames and tie samples and
 * events to them.
 */
#include "ride/RideRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/VirtualInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "levels/LevelSpec.h"
#include "ride/GameController.h"
#include "ride/GameManager.h"
#include "ride/GhostRider.h"
#include "ride/ReplayBadge.h"
#include "ride/ReplayDriver.h"
#include "ride/ReplayEvents.h"
#include "ride/ReplayStore.h"

namespace fw {

namespace {

constexpr const char* kTag = "REPLAY";
constexpr const char* kRideScene = "GamePlay";
constexpr const char* kTrialScene = "TimeTrial";
constexpr const char* kAbandoned = "Abandoned";
constexpr const char* kMenuScene = "MainMenu";
constexpr double kWatchRunOut = 4.0;  // real seconds of the ending shown after a watched recording

// 17 significant digits tell any two different doubles apart, so texts made here can be compared
// in place of the numbers, as finishPlayback() does with the ride time.
std::string exact(double v) {
  std::ostringstream out;
  out << std::setprecision(17) << v;
  return out.str();
}

bool isRideScene(const std::string& name) { return name == kRideScene || name == kTrialScene; }

bool showing(const Ref<GameObject>& panel) { return panel.get() != nullptr && panel->activeInHierarchy(); }

// Stricter than ==: 0.0 and -0.0 differ, and a NaN equals a NaN of the same bits. A playback has
// to repeat the ride to the last bit, so no tolerance is wanted.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameInputs(const ControlInputs& a, const ControlInputs& b) {
  return sameBits(a.Vertical, b.Vertical) && sameBits(a.Horizontal, b.Horizontal) &&
         sameBits(a.VerticalMassShift, b.VerticalMassShift) && sameBits(a.HorizontalMassShift, b.HorizontalMassShift) &&
         a.rearBrakeOn == b.rearBrakeOn && a.restartBike == b.restartBike && a.fullRestartBike == b.fullRestartBike &&
         a.reverse == b.reverse;
}

// Sets one button of the input layer to a recorded held/down/up state. The
// layer's down and up were cleared by this frame's start, so presses and
// releases in the right order rebuild the frame's state.
void setButton(VirtualInput& v, const std::string& name, std::uint8_t bits) {
  const bool held = (bits & ReplayFrame::kHeld) != 0;
  const bool down = (bits & ReplayFrame::kDown) != 0;
  const bool up = (bits & ReplayFrame::kUp) != 0;
  const bool now = v.held(name);
  if (down && up) {
    // Pressed and let go within one frame (in either order).
    if (now) v.release(name);
    v.press(name);
    if (!held) v.release(name);
    // From not held to held with both edges in one frame: the press above gave the down, and this
    // release and second press add the up and leave the button held.
    if (!now && held) {
      v.release(name);
      v.press(name);
    }
  } else if (down) {
    if (now) v.release(name);
    v.press(name);
  } else if (up) {
    if (!now) v.press(name);
    v.release(name);
  } else if (held != now) {
    held ? v.press(name) : v.release(name);
  }
}

}  // namespace

// With an empty folder nothing is written to disk; a ride is then kept in lastRecorded_ alone.
RideRecorder::RideRecorder(std::filesystem::path replays) : replays_(std::move(replays)) {}

// Plays the given ride without exchanging the preference store or storing the ride's choices, both
// of which watch() does.
RideRecorder::RideRecorder(ReplayFile replay) : playback_(std::move(replay)) {}

RideRecorder::~RideRecorder() {
  keepAbandoned();
  // The in-memory store dies with this object, so it must not stay the current one. The check
  // leaves alone a store that somebody else has set meanwhile.
  if (watchStore_ && PrefStore::current() == watchStore_.get()) PrefStore::setCurrent(realStore_);
}

void RideRecorder::watch(ReplayFile replay) {
  // A ride still being recorded is saved first, before the state it shares with playback is reset.
  keepAbandoned();
  rideOn_ = false;
  cursor_ = 0;
  samplesChecked_ = 0;
  verdict_ = {};
  watchDoneAt_ = -1.0;
  // A second watch() during a first one reuses the in-memory store. Without this check realStore_
  // would be overwritten with that store, and the player's own would not come back.
  if (!watchStore_) {
    realStore_ = PrefStore::current();
    watchStore_ = PrefStore::openInMemory();
    // The ride's choices, as the level screen stores them, and the player's volumes.
    for (const char* key : {PrefKeys::kMasterVolume, PrefKeys::kVolumeMusic, PrefKeys::kVolumeSfx}) {
      // Read through Prefs while the player's store is still current; the exchange comes after the
      // copying.
      watchStore_->setFloat(key, Prefs::getFloat(key, key == PrefKeys::kMasterVolume ? 1.0f : 0.0f));
    }
    watchStore_->setInt(PrefKeys::kSoundFirstStartMarker, Prefs::getInt(PrefKeys::kSoundFirstStartMarker, 0));
    // Level 1's welcome card comes as it came to the ride, and goes when the recording went on.
    watchStore_->setInt(PrefKeys::kMockUp, Prefs::getInt(PrefKeys::kMockUp, 0));
    PrefStore::setCurrent(watchStore_.get());
  }
  // After the exchange, so the ride's choices go into the in-memory store and the player's own
  // stay untouched; before the move below, which empties the replay.
  storeRideChoices(replay);
  playback_ = std::move(replay);
  Log::info(kTag, str("watching a ride of mode ", playback_->mode, " level ", playback_->level));
}

// A trial's level is stored from 0 and recorded from 1: level 3 is written as 2, and startRide()
// adds the 1 back when it records. Trials and the other modes also keep level and bicycle under
// different keys, hence the two branches.
void RideRecorder::storeRideChoices(const ReplayFile& ride) {
  Prefs::setInt(PrefKeys::kMode, ride.mode);
  if (ride.isTrial()) {
    Prefs::setString(PrefKeys::kGameMode, "TimeTrial");
    Prefs::setInt(PrefKeys::kCurrentLevel, ride.level - 1);
    Prefs::setInt(PrefKeys::kSelectedCar, ride.bicycle);
    return;
  }
  Prefs::setString(PrefKeys::kGameMode, ride.mode == 1 ? "SeaTracks" : "FunMode");
  Prefs::setInt(PrefKeys::kLevel, ride.level);
  Prefs::setInt(PrefKeys::kPlayer, ride.bicycle);
}

const char* RideRecorder::sceneOf(const ReplayFile& ride) { return ride.isTrial() ? kTrialScene : kRideScene; }

// Can be called at any time: without a recorder, a recording, a running ride or a first frame it
// does nothing. The event gets the index of the frame captured last, so with 120 frames it is
// noted at 119.
void RideRecorder::noteEvent(World* world, ReplayFile::EventKind kind) {
  RideRecorder* recorder = of(world);
  if (recorder == nullptr || !recorder->recording_ || !recorder->rideRunning() || recorder->recording_->frames.empty())
    return;
  ReplayFile& r = *recorder->recording_;
  r.events.push_back({static_cast<std::uint32_t>(r.frames.size() - 1), kind});
  Log::info(kTag, str("recorded ", ReplayFile::eventName(kind), " at frame ", r.frames.size() - 1));
}

// cursor_ already points past the frame applied last, so the frame being played is cursor_ - 1,
// the same numbering noteEvent() uses. The scan starts at the first unanswered event and stops at
// the first later one, which relies on events lying in frame order; noteEvent() appends them so.
std::vector<ReplayFile::Event> RideRecorder::eventsThisFrame() const {
  std::vector<ReplayFile::Event> now;
  if (!playback_ || !rideOn_ || verdict_.finished || cursor_ == 0) return now;
  const std::uint32_t frame = static_cast<std::uint32_t>(cursor_ - 1);
  for (std::size_t i = eventsPlayed_; i < playback_->events.size() && playback_->events[i].frame <= frame; ++i) {
    if (playback_->events[i].frame == frame) now.push_back(playback_->events[i]);
  }
  return now;
}

void RideRecorder::notePlayedEvent(const ReplayFile::Event& event, bool granted) {
  if (!playback_) return;
  // Counts a refused event too, since it has been answered. What is left uncounted at the ending
  // is reported as never reached.
  ++eventsPlayed_;
  if (granted) {
    Log::info(kTag, str("granted the recorded ", ReplayFile::eventName(event.kind), " at frame ", event.frame));
    return;
  }
  verdict_.differences.push_back(str("the recorded ", ReplayFile::eventName(event.kind), " at frame ", event.frame,
                                     " found no open offer, so it was not taken"));
  Log::warn(kTag, verdict_.differences.back());
}

void RideRecorder::endWatch(World& world) {
  // The result is logged before the playback is dropped. verdict_ itself is not cleared here, so
  // it can still be read until the next watch().
  if (verdict_.finished && verdict_.matches) {
    Log::info(kTag, "the watched ride went as recorded");
  } else {
    Log::warn(kTag, str("the watched ride did not go as recorded: ",
                        verdict_.differences.empty() ? std::string("it was left") : verdict_.differences.front()));
  }
  playback_.reset();
  rideOn_ = false;
  leaveNow_ = false;
  // The player's store has to be current again before the in-memory one is destroyed on the next
  // line.
  if (PrefStore::current() == watchStore_.get()) PrefStore::setCurrent(realStore_);
  watchStore_.reset();
  if (Input* input = Input::current()) input->virtualInput().setHardwareFallback(true);
  // The menu is loaded only from a ride scene; if the ride was left for another scene, that one
  // stays.
  if (isRideScene(world.scenes().activeScene().name)) world.scenes().loadScene(kMenuScene);
  Log::info(kTag, "the watched ride is over");
}

// Saves a ride that stopped without an ending. recording_ is emptied before the saving, so a
// further call finds nothing, and a ride without a single frame is dropped.
void RideRecorder::keepAbandoned() {
  if (!recording_) return;
  ReplayFile r = std::move(*recording_);
  recording_.reset();
  if (r.frames.empty()) return;
  // A trial left from its time-up panel failed on time.
  const bool timeUp = timeUpShowing_;
  r.outcome = timeUp ? "Fail" : kAbandoned;
  r.reason = timeUp ? "time" : "left";
  r.time = 0.0;
  // No world is at hand here, so the time is added up from the frames. A frame of 0.5 s counts as
  // 1/3 s at scale 1, and a frame at scale 0 adds nothing.
  for (const ReplayFrame& f : r.frames) r.time += std::min(f.dt, 1.0 / 3.0) * f.timeScale;
  r.coins = 0;
  save(std::move(r));
}

// The store gets the ride before it is moved into lastRecorded_. An empty lastSaved_ after this
// means that the write failed.
void RideRecorder::save(ReplayFile ride) {
  if (!replays_.empty()) {
    std::string why;
    lastSaved_ = ReplayStore(replays_).keep(ride, why);
    if (lastSaved_.empty()) Log::error(kTag, str("the ride's replay was not saved: ", why));
  }
  lastRecorded_ = std::move(ride);
}

RideRecorder* RideRecorder::of(const World* world) { return world ? world->system<RideRecorder>() : nullptr; }

// Gives the recorded length of the frame that applyFrame() will take next, since cursor_ has not
// moved yet; with no frames left it falls back to 1/60 s.
double RideRecorder::nextFrameDelta() const { return framesLeft() ? playback_->frames[cursor_].dt : 1.0 / 60.0; }

// The frame applied last, one behind cursor_; null until the first one has been applied.
const ReplayFrame* RideRecorder::currentFrame() const {
  if (!playback_ || !rideOn_ || cursor_ == 0 || cursor_ > playback_->frames.size()) return nullptr;
  return &playback_->frames[cursor_ - 1];
}

bool RideRecorder::rideRunning() const { return rideOn_ && hub_.get() != nullptr; }

void RideRecorder::lookForRide(World& world) {
  if (!isRideScene(world.scenes().activeScene().name)) return;
  // A finished playback plays nothing more, even if the scene is reloaded.
  if (playback_ && (cursor_ > 0 || verdict_.finished)) return;
  controlHub* hub = world.findObjectOfType<controlHub>();
  // A hub seen before belongs to a ride already dealt with. After watch() or endWatch() the old
  // scene can still be loaded, and without this test its hub would be taken for a new ride.
  if (hub == nullptr || hub == hub_.get()) return;
  hub_ = hub;
  startRide(world);
}

void RideRecorder::startRide(World& world) {
  rideOn_ = true;
  courseKnown_ = false;
  // A time trial is run by its GameController; a GameManager made there
  // (the course's coins) does not end it.
  controller_ = GameController::find(world);
  manager_ = controller_.get() != nullptr ? nullptr : world.findObjectOfType<GameManager>();
  eventsPlayed_ = 0;
  timeUpShowing_ = false;
  nextSampleSecond_ = 0;
  nextPoseAt_ = 0.0;
  samplesChecked_ = 0;
  TimeState& clock = world.timeState();
  // Started at a frame's beginning, this frame's count is already in.
  const bool midFrame = !capturedThisFrame_ && inBeginFrame_;
  if (playback_) {
    const TimeState& c = playback_->clock;
    // The whole clock is taken over, not just the elapsed time: the time sums and the fixed steps
    // start from these values, and a different start would round differently and move the bicycle.
    clock.time = c.time;
    clock.frameTime = c.frameTime;
    clock.fixedDeltaTime = c.fixedDeltaTime;
    clock.maximumDeltaTime = c.maximumDeltaTime;
    clock.timeScale = c.timeScale;
    clock.fixedStepCount = c.fixedStepCount;
    clock.fixedTimeBase = c.fixedTimeBase;
    clock.fixedStepBase = c.fixedStepBase;
    // The recording stores the count as it stood before its first frame. A ride stored with 500 is
    // therefore set to 501 when playback starts inside beginFrame(), where the current frame has
    // been counted, and to 500 when it starts from endFrame().
    clock.frameCount = c.frameCount + (midFrame ? 1 : 0);
    Random::seed(playback_->seed);
    // The real keys and pads must not mix with the recorded inputs; endWatch() switches them on
    // again.
    if (Input* input = Input::current()) input->virtualInput().setHardwareFallback(false);
    // A scripted rider's record is written where it wrote it (--replay makes its own).
    if (playback_->assisted && watching() && world.findObjectOfType<ReplayDriver>() == nullptr) {
      world.createObject("ReplayDriver")->addComponent<ReplayDriver>();
    }
    // Taken after the clock was overwritten. An earlier reading would shift each ride second by
    // the difference between the two clocks.
    rideStart_ = clock.time;
    // The trial's offers are granted in the update, where its panels and the autopilot took them.
    if (playback_->isTrial()) world.createObject("ReplayEvents")->addComponent<ReplayEvents>();
    world.createObject("ReplayBadge")->addComponent<ReplayBadge>();
    Log::info(kTag, str("playing a ride of mode ", playback_->mode, " level ", playback_->level, ": ",
                        playback_->frames.size(), " frames"));
    return;
  }
  ReplayFile r;
  if (controller_.get() != nullptr) {
    r.mode = ReplayFile::kTrialMode;
    r.level = controller_->currentLevelIndex() + 1;
    r.bicycle = Prefs::getInt(PrefKeys::kSelectedCar, 0);
  } else {
    r.mode = Prefs::getInt(PrefKeys::kMode);
    r.level = Prefs::getInt(PrefKeys::kLevel);
    r.bicycle = Prefs::getInt(PrefKeys::kPlayer);
  }
  // Draws a number from the running generator and seeds it anew with that number, so the random
  // values from here on follow from a seed that can be stored and set again in playback.
  r.seed = Random::generator()();
  Random::seed(r.seed);
  r.clock = clock;
  r.assisted = assisted_;
  // The counterpart of the correction in the playback branch: a ride found at a frame's beginning
  // takes that frame off the count again.
  if (midFrame && r.clock.frameCount > 0) --r.clock.frameCount;
  if (const Input* input = Input::current()) {
    for (const InputConfig::Axis& a : input->config().axes()) {
      // Pointer movement steers nothing in a ride.
      if (a.mouse == InputConfig::MouseAxis::None) r.axisNames.push_back(a.name);
    }
    // The order of these two name lists fixes the meaning of each frame's axis and button values,
    // which are stored without names.
    for (const InputConfig::Button& b : input->config().buttons()) r.buttonNames.push_back(b.name);
  }
  rideStart_ = clock.time;
  recording_ = std::move(r);
  // A ride being played back gets no ghost: its branch has returned above.
  startGhost(world, *recording_);
}

// 0 stands for "not known": no controller or manager, or one whose level is not there yet.
std::uint64_t RideRecorder::riddenCourse() {
  std::shared_ptr<const LevelSpec> spec;
  if (GameController* gc = controller_.get()) {
    spec = gc->riddenLevel();
  } else if (GameManager* manager = manager_.get()) {
    spec = manager->riddenLevel();
  }
  return spec ? spec->fingerprint : 0;
}

void RideRecorder::checkCourse(World& world) {
  // The ride's level is switched on in the ride's first update, after the
  // ride is found: asked each frame until it answers.
  const std::uint64_t course = riddenCourse();
  if (course == 0) return;
  courseKnown_ = true;
  if (recording_) recording_->course = course;
  // A ghost whose course is 0 carries no fingerprint to compare, so it is left riding.
  if (GameObject* ghost = ghost_.get(); ghost != nullptr && ghostCourse_ != 0 && ghostCourse_ != course) {
    // The best ride was ridden before the level changed: its rider would go through the new course.
    Log::info(kTag, "no ghost: the best ride was ridden on an older form of this level");
    world.destroy(ghost);
  }
  // A recording without a fingerprint cannot be compared and is played on trust.
  if (!playback_ || playback_->course == 0 || playback_->course == course) return;
  // Frames of another course would ride into walls and water: not played on.
  verdict_.finished = true;
  verdict_.differences.push_back("the level has changed since this ride was recorded, so it is not played");
  Log::warn(kTag, str("not played: ", verdict_.differences.back()));
  // Read at the start of the next beginFrame(), which then ends the watch. For the rest of this
  // frame the finished verdict keeps applyFrame() from running.
  leaveNow_ = true;
}

// A ghost file that was named has precedence over the level's best ride and is used whatever the
// ghost setting says. If it is refused, the ride goes without a ghost and does not fall back to
// the best ride.
void RideRecorder::startGhost(World& world, const ReplayFile& ride) {
  std::optional<ReplayFile> ghost;
  if (!ghostFile_.empty()) {
    ReplayFile::LoadResult read = ReplayFile::load(ghostFile_);
    if (!read.ok()) Log::warn(kTag, str("no ghost: ", ghostFile_.string(), " is refused: ", read.error));
    ghost = std::move(read.replay);
  } else if (!replays_.empty() && Prefs::getInt(PrefKeys::kGhostsOn, 1) != 0) {
    ghost = ReplayStore(replays_).best(ride.mode, ride.level);
  }
  if (!ghost || ghost->track.empty()) return;
  // The ghost rides the bicycle it rode, as the ride's scene holds it.
  const Transform* bike = nullptr;
  if (const GameController* gc = controller_.get()) {
    const std::size_t index = static_cast<std::size_t>(ghost->bicycle);
    if (ghost->bicycle >= 0 && index < gc->player.size() && gc->player[index].get() != nullptr) {
      bike = gc->player[index]->transform();
    }
  } else if (const GameManager* manager = manager_.get()) {
    const std::size_t index = static_cast<std::size_t>(ghost->bicycle);
    if (ghost->bicycle >= 0 && index < manager->playerCycles.size() && manager->playerCycles[index].get() != nullptr) {
      bike = manager->playerCycles[index]->transform();
    }
  }
  // An index outside the scene's list, or an empty place in it, falls back to whatever bicycle the
  // scene holds; with none at all there is no ghost.
  if (bike == nullptr) {
    if (const bicycle_code* any = world.findObjectOfType<bicycle_code>()) bike = any->transform();
  }
  if (bike == nullptr) return;
  GameObject* object = world.createObject("Ghost");
  object->addComponent<GhostRider>()->follow(*bike, *ghost);
  ghost_ = object;
  ghostCourse_ = ghost->course;
}

void RideRecorder::beginFrame(World& world, float unscaledDeltaTime) {
  capturedThisFrame_ = false;
  if (watching()) {
    const double now = world.timeState().unscaledTime;
    // Remembers when the verdict was first seen; a negative value means not yet. It uses unscaled
    // time, so an ending shown with the game stopped runs out as well: finished at 62.0 s, the
    // watch ends on the first frame past 66.0 s.
    if (verdict_.finished && watchDoneAt_ < 0.0) watchDoneAt_ = now;
    const bool sceneGone = rideOn_ && hub_.get() == nullptr;
    // Esc on the keyboard leaves a watched ride (its own keys are the recording's).
    const bool left = rideOn_ && Input::getKeyDown("escape");
    if (sceneGone || left || leaveNow_ || (watchDoneAt_ >= 0.0 && now - watchDoneAt_ > kWatchRunOut)) {
      endWatch(world);
      return;
    }
  }
  inBeginFrame_ = true;
  if (rideOn_ && hub_.get() == nullptr) {
    // The ride's scene went away before its ending (the menu, Retry, quit).
    rideOn_ = false;
    keepAbandoned();
    if (playback_ && !verdict_.finished) {
      verdict_.finished = true;
      verdict_.differences.push_back("the ride's scene ended before the recorded ending");
    }
  }
  // A ride found here goes straight on to the steps below, so its first frame is captured or
  // applied within the same call.
  if (!rideOn_) lookForRide(world);
  inBeginFrame_ = false;
  if (!rideOn_) {
    // A frame length left for a later frame would be recorded as that frame's own, so it is
    // dropped on this path too.
    pendingDelta_ = -1.0;
    return;
  }
  // Before applyFrame(), so that the frame on which the level turns out to have changed is no
  // longer applied.
  if (!courseKnown_) checkCourse(world);
  if (recording_) captureFrame(world, unscaledDeltaTime);
  if (playback_ && !verdict_.finished) applyFrame(world);
  pendingDelta_ = -1.0;
}

void RideRecorder::captureFrame(World& world, float unscaledDeltaTime) {
  ReplayFile& r = *recording_;
  ReplayFrame f;
  // The pending length is a double and is preferred, because playback hands dt back through
  // nextFrameDelta() at full precision. A negative value means none was given, and the float
  // argument is used.
  f.dt = pendingDelta_ >= 0.0 ? pendingDelta_ : static_cast<double>(unscaledDeltaTime);
  f.timeScale = world.timeState().timeScale;
  f.axes.reserve(r.axisNames.size());
  for (const std::string& name : r.axisNames) f.axes.push_back(VirtualInput::getAxis(name));
  f.buttons.reserve(r.buttonNames.size());
  for (const std::string& name : r.buttonNames) {
    f.buttons.push_back(static_cast<std::uint8_t>((VirtualInput::getButton(name) ? ReplayFrame::kHeld : 0) |
                                                  (VirtualInput::getButtonDown(name) ? ReplayFrame::kDown : 0) |
                                                  (VirtualInput::getButtonUp(name) ? ReplayFrame::kUp : 0)));
  }
  // The touch inputs lie in the hub, not in the input layer, so the loops above do not catch them.
  f.touch = hub_->touch;
  r.frames.push_back(std::move(f));
  capturedThisFrame_ = true;
}

void RideRecorder::applyFrame(World& world) {
  ReplayFile& r = *playback_;
  // A ride that ends as recorded is closed by finishPlayback() at the end of its last frame.
  // Coming here is thus normal only for a ride that was left or stopped at the time-up panel; for
  // others it means the ending did not come.
  if (cursor_ >= r.frames.size()) {
    verdict_.finished = true;
    const bool timeUp = r.isTrial() && r.outcome == "Fail" && r.reason == "time";
    if (timeUp && !timeUpShowing_) verdict_.differences.push_back("the time-up panel is not showing at the end");
    if (r.outcome == kAbandoned || timeUp) {
      // Left before its ending (or at a trial's time-up): it ends where it
      // was left, every position on the way matching.
      if (samplesChecked_ < r.samples.size()) {
        verdict_.differences.push_back(
            str(r.samples.size() - samplesChecked_, " recorded positions were never reached"));
      }
      if (eventsPlayed_ < r.events.size()) {
        verdict_.differences.push_back(
            str(r.events.size() - eventsPlayed_, " recorded offers (respawns, extra time) were never reached"));
      }
      verdict_.matches = verdict_.differences.empty();
      return;
    }
    verdict_.differences.push_back(
        str("the ride had not ended after the recording's ", r.frames.size(), " frames (recorded: ", r.outcome, ")"));
    return;
  }
  // From here to the next frame's start, the frame being played is cursor_ - 1; sample(),
  // currentFrame() and eventsThisFrame() count on that.
  const ReplayFrame& f = r.frames[cursor_++];
  // The recording went on from a pause or the welcome card through a panel
  // button (a click, which is not among the inputs): go on the same way, so
  // the panel does not stay over the ride.
  const float held = GameManager::kPausedTimeScale * 10.0f;
  GameManager* manager = manager_.get();
  if (manager != nullptr && manager->ending() == GameManager::Ending::None && f.timeScale > held &&
      world.timeState().timeScale <= held) {
    manager->ResumeGame();
  }
  GameController* gc = controller_.get();
  if (gc != nullptr && f.timeScale > held && world.timeState().timeScale <= held) {
    // The settings are closed before the pause panel is looked at, so a pause panel that shows
    // once they are gone is resumed in the same frame.
    if (showing(gc->settingPanel)) gc->CloseSettingMethod();
    if (showing(gc->pausePanel)) gc->ResumeButton();
  }
  // Written after the resume calls, so the recorded scale holds whatever they have set.
  world.timeState().timeScale = f.timeScale;
  if (Input* input = Input::current()) {
    VirtualInput& v = input->virtualInput();
    for (std::size_t i = 0; i < r.axisNames.size() && i < f.axes.size(); ++i) v.setAxisValue(r.axisNames[i], f.axes[i]);
    for (std::size_t i = 0; i < r.buttonNames.size() && i < f.buttons.size(); ++i) {
      setButton(v, r.buttonNames[i], f.buttons[i]);
    }
  }
  controlHub& hub = *hub_;
  if (!sameInputs(hub.touch, f.touch)) {
    hub.touch = f.touch;
    // touch was written directly, so the hub has to combine its inputs again; with unchanged touch
    // inputs this is skipped.
    hub.merge();
  }
  // Set in playback as well: endFrame() samples and looks for an ending only on frames that had
  // their inputs applied.
  capturedThisFrame_ = true;
}

void RideRecorder::sample(World& world) {
  const double seconds = world.timeState().time - rideStart_;
  // One sample for each ride second reached. The 1e-9 lets a time that rounding left just under
  // 3.0 count as 3.
  if (seconds + 1e-9 < static_cast<double>(nextSampleSecond_)) return;
  // Counts on from the time reached, so a jump from 2.9 s to 5.2 s takes one sample and sets the
  // next second to 6 instead of catching up on 3, 4 and 5.
  nextSampleSecond_ = static_cast<long long>(std::floor(seconds + 1e-9)) + 1;
  const bicycle_code* bike = ridingBicycle(world);
  if (bike == nullptr) return;
  const glm::vec3 p = bike->transform()->position();
  ReplayFile::Sample s{0, p.x, p.y, p.z};
  if (recording_) {
    s.frame = static_cast<std::uint32_t>(recording_->frames.size() - 1);
    recording_->samples.push_back(s);
    return;
  }
  s.frame = static_cast<std::uint32_t>(cursor_ - 1);
  const std::vector<ReplayFile::Sample>& recorded = playback_->samples;
  // Recorded samples of frames already passed can no longer be compared. Each is reported and
  // skipped, so that later ones still find their partner: recorded at frame 61 but sampled here at
  // 60, it is reported at the next sample, say at 120.
  while (samplesChecked_ < recorded.size() && recorded[samplesChecked_].frame < s.frame) {
    verdict_.differences.push_back(str("no position at frame ", recorded[samplesChecked_].frame, " to compare"));
    ++samplesChecked_;
  }
  if (samplesChecked_ < recorded.size() && recorded[samplesChecked_].frame == s.frame) {
    const ReplayFile::Sample& want = recorded[samplesChecked_++];
    if (!sameBits(want.x, s.x) || !sameBits(want.y, s.y) || !sameBits(want.z, s.z)) {
      verdict_.differences.push_back(str("at ", nextSampleSecond_ - 1, " s (frame ", s.frame, ") the bicycle is at (",
                                         exact(s.x), ", ", exact(s.y), ", ", exact(s.z), "), recorded (", exact(want.x),
                                         ", ", exact(want.y), ", ", exact(want.z), ")"));
    }
  }
}

const bicycle_code* RideRecorder::ridingBicycle(World& world) const {
  // A trial holds a bicycle of each kind (the chosen one rides) and, after a
  // respawn, the new one: its controller knows which rides.
  if (const GameController* gc = controller_.get()) {
    if (GameObject* riding = gc->currentBicycle()) {
      if (const bicycle_code* code = riding->getComponent<bicycle_code>()) return code;
    }
  }
  return world.findObjectOfType<bicycle_code>();
}

double RideRecorder::rideSeconds(const World& world) const { return world.timeState().time - rideStart_; }

void RideRecorder::trackPose(World& world) {
  const double seconds = world.timeState().time - rideStart_;
  if (seconds + 1e-9 < nextPoseAt_) return;
  // Takes the next multiple of the step instead of adding a step to the current time, so late
  // frames do not add up to a drift. With a step of 0.1 s, a pose at 0.234 s sets the next to 0.3
  // s.
  nextPoseAt_ = (std::floor(seconds / ReplayFile::kTrackStep + 1e-6) + 1.0) * ReplayFile::kTrackStep;
  const bicycle_code* bike = ridingBicycle(world);
  if (bike == nullptr) return;
  const glm::vec3 p = bike->transform()->position();
  const glm::quat q = bike->transform()->rotation();
  // The rotation is stored with w first, and whoever reads the track must take it in that order.
  // recording_ is used unchecked, so the caller has to make sure there is one.
  recording_->track.push_back({static_cast<float>(seconds), p.x, p.y, p.z, q.w, q.x, q.y, q.z});
}

void RideRecorder::endFrame(World& world) {
  if (rideOn_ && hub_.get() == nullptr) return;  // dealt with at the next frame's start
  if (!rideOn_) {
    // A ride found at the frame's end has had no inputs captured, so its first recorded frame is
    // the next one.
    lookForRide(world);
    return;
  }
  if (!capturedThisFrame_) return;
  // Added at the end because the frame's updates can still change the hub's assist after
  // captureFrame() has stored the rest.
  if (recording_) recording_->frames.back().assist = hub_->assist;
  if (verdict_.finished) return;
  // Before the test for an ending, so that a sample due on the last frame is still taken.
  sample(world);
  if (recording_) trackPose(world);
  // Remembered from frame to frame: keepAbandoned() needs the answer when the scene, and the panel
  // with it, may already be gone.
  if (const GameController* gc = controller_.get()) timeUpShowing_ = showing(gc->outofTime);
  const Ending end = ending(world);
  if (end.outcome.empty()) return;
  if (recording_) {
    finishRecording(world, end);
  } else if (playback_) {
    finishPlayback(world, end);
  }
}

// An empty outcome means that the ride goes on. When a controller is there it alone decides, and
// the manager's ending is not asked.
RideRecorder::Ending RideRecorder::ending(World& world) const {
  Ending end;
  if (const GameController* gc = controller_.get()) {
    // A trial ends at the finish line, or when the fail panel shows (a fall
    // with no respawn offer, or the offer run out); a fall with the offer
    // open and the time-up panel can still be taken back.
    if (gc->rideState() == GameController::RideState::Complete) {
      end.outcome = "Complete";
      end.reason = "finish";
    } else if (showing(gc->levelFailPanel)) {
      end.outcome = "Fail";
      end.reason = showing(gc->outofTime) ? "time" : "fall";
    } else {
      return end;
    }
    // The course's coins count in the GameManager its first pick-up made.
    const GameManager* picked = world.findObjectOfType<GameManager>();
    end.coins = picked != nullptr ? picked->rideCoins() : 0;
    return end;
  }
  const GameManager* manager = manager_.get();
  if (manager == nullptr || manager->ending() == GameManager::Ending::None) return end;
  end.outcome = manager->ending() == GameManager::Ending::Won ? "Complete" : "Fail";
  end.reason = manager->endingReason();
  end.coins = manager->rideCoins();
  return end;
}

void RideRecorder::finishRecording(World& world, const Ending& end) {
  ReplayFile r = std::move(*recording_);
  // Emptied at once, so no further frames are captured and keepAbandoned() cannot save the ride
  // again when the scene goes. rideOn_ stays true, which keeps lookForRide() from starting another
  // recording in the same scene.
  recording_.reset();
  r.outcome = end.outcome;
  r.reason = end.reason;
  r.time = world.timeState().time - rideStart_;
  r.coins = end.coins;
  save(std::move(r));
}

// Compares texts, so numbers must be written the same way on both sides; doubles go through
// exact() for that reason.
void RideRecorder::compare(const std::string& what, const std::string& recorded, const std::string& now) {
  if (recorded != now) verdict_.differences.push_back(str(what, " ", now, ", recorded ", recorded));
}

void RideRecorder::finishPlayback(World& world, const Ending& end) {
  const ReplayFile& r = *playback_;
  verdict_.finished = true;
  compare("outcome", r.outcome, end.outcome);
  compare("reason", r.reason, end.reason);
  compare("time", exact(r.time), exact(world.timeState().time - rideStart_));
  compare("coins", std::to_string(r.coins), std::to_string(end.coins));
  if (eventsPlayed_ < r.events.size()) {
    verdict_.differences.push_back(
        str(r.events.size() - eventsPlayed_, " recorded offers (respawns, extra time) were never reached"));
  }
  // The ending has to fall on the last recorded frame. If the ride ends after 500 of 512 frames,
  // the difference reads "ending frame 500, recorded 512".
  compare("ending frame", std::to_string(r.frames.size()), std::to_string(cursor_));
  if (samplesChecked_ < r.samples.size()) {
    verdict_.differences.push_back(str(r.samples.size() - samplesChecked_, " recorded positions were never reached"));
  }
  // The list also holds what sample() and notePlayedEvent() added on the way, so one wrong
  // position during the ride is enough to deny the match.
  verdict_.matches = verdict_.differences.empty();
}

}  // namespace fw
