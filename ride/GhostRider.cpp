/*
 * Builds a see-through copy of the bicycle and moves it along a recorded pose track in step with
 * the ride. follow() must run first: it stores the track, outcome and time, clones the visible
 * parts and pairs each with its source. From then on lateUpdate() reads the ride clock from
 * RideRecorder, has takePose() copy the part poses once, and places the root with poseAt(). The
 * frame that first sees the ride end fixes the time difference, which lateUpdate() itself or, when
 * there is a GameController, finishTrial() puts on the panel.
 */
#include "ride/GhostRider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "ride/GameController.h"
#include "ride/GameManager.h"
#include "ride/RideRecorder.h"

namespace fw {

namespace {
constexpr const char* kTag = "GHOST";
constexpr const char* kLinePrefix = "Ghost ";

glm::vec3 positionOf(const ReplayFile::Pose& p) { return {p.x, p.y, p.z}; }
glm::quat rotationOf(const ReplayFile::Pose& p) { return glm::normalize(glm::quat(p.qw, p.qx, p.qy, p.qz)); }

// A renderer's look, see-through and without a shadow.
void copyRenderer(const MeshRenderer& from, GameObject& to) {
  MeshRenderer* r = to.addComponent<MeshRenderer>();
  r->mesh = from.mesh;
  r->castShadows = false;
  for (const std::shared_ptr<Material>& m : from.sharedMaterials) {
    if (!m) continue;
    // Cloned because the ridden bicycle uses the same material: fading it in place would fade the
    // real bicycle too. Alpha is scaled, not set, so 0.8 becomes 0.28.
    std::shared_ptr<Material> see = m->clone();
    see->color.a *= GhostRider::kAlpha;
    see->blend = BlendMode::Alpha;
    r->sharedMaterials.push_back(std::move(see));
  }
}
}  // namespace

ReplayFile::Pose GhostRider::poseAt(const std::vector<ReplayFile::Pose>& track, double seconds) {
  if (track.empty()) return {};
  if (seconds <= track.front().t) return track.front();
  if (seconds >= track.back().t) return track.back();
  // Needs a track sorted by t. The two checks above leave seconds strictly between the first and
  // last times, so `after` is neither begin() nor end() and `after - 1` is valid. With poses at
  // 1.0 and 1.5, seconds 1.2 gives u = 0.4.
  const auto after = std::upper_bound(track.begin(), track.end(), seconds,
                                      [](double s, const ReplayFile::Pose& p) { return s < p.t; });
  const ReplayFile::Pose& b = *after;
  const ReplayFile::Pose& a = *(after - 1);
  const float span = b.t - a.t;
  const float u = span > 0.0f ? static_cast<float>((seconds - a.t) / span) : 1.0f;
  const glm::vec3 p = glm::mix(positionOf(a), positionOf(b), u);
  const glm::quat q = glm::slerp(rotationOf(a), rotationOf(b), u);
  return {static_cast<float>(seconds), p.x, p.y, p.z, q.w, q.x, q.y, q.z};
}

std::string GhostRider::difference(double rideSeconds, double ghostSeconds) {
  const double d = rideSeconds - ghostSeconds;
  char text[32];
  // Differences that would round to zero become exactly 0.0, since %+.2f would print -0.003 as
  // "-0.00".
  std::snprintf(text, sizeof text, "%+.2f s", std::fabs(d) < 0.005 ? 0.0 : d);
  return text;
}

void GhostRider::copyChildren(const Transform& from, Transform& to) {
  for (const Transform* child : from.children()) {
    const GameObject& source = *child->gameObject();
    // The ghost's bicycle may be one this ride left switched off: its own parts count.
    if (!source.activeSelf()) continue;
    GameObject* copy = world()->createObject(source.name());
    Transform& t = *copy->transform();
    t.setParent(&to, false);
    t.setLocalPosition(child->localPosition());
    t.setLocalRotation(child->localRotation());
    t.setLocalScale(child->localScale());
    if (const MeshRenderer* r = source.getComponent<MeshRenderer>()) copyRenderer(*r, *copy);
    // Only descendants are paired, not the root, so takePose() cannot overwrite the place the
    // track gives it. The const_cast just fits the Ref type; the source is only read.
    parts_.emplace_back(Ref<Transform>(const_cast<Transform*>(child)), Ref<Transform>(&t));
    copyChildren(*child, t);
  }
}

void GhostRider::takePose() {
  // Set before the loop so the pose is taken once. Local values are copied, which keeps the ghost
  // at its own place on the track while its parts match the source.
  posed_ = true;
  for (auto& [source, copy] : parts_) {
    const Transform* from = source.get();
    Transform* to = copy.get();
    if (from == nullptr || to == nullptr) continue;
    to->setLocalPosition(from->localPosition());
    to->setLocalRotation(from->localRotation());
    to->setLocalScale(from->localScale());
  }
}

void GhostRider::follow(const Transform& bike, const ReplayFile& ghost) {
  // The track is copied, so the ghost does not depend on `ghost` after this call.
  track_ = ghost.track;
  ghostOutcome_ = ghost.outcome;
  ghostTime_ = ghost.time;
  GameObject* root = world()->createObject("GhostBicycle");
  Transform& t = *root->transform();
  t.setParent(transform(), false);
  t.setLocalScale(bike.localScale());
  if (const MeshRenderer* r = bike.gameObject()->getComponent<MeshRenderer>()) copyRenderer(*r, *root);
  copyChildren(bike, t);
  body_ = &t;
  const ReplayFile::Pose start = poseAt(track_, 0.0);
  t.setPositionAndRotation(positionOf(start), rotationOf(start));
  Log::info(kTag, str("riding with the ghost of a ", ghost.outcome, " ride of ", ghost.time, " s"));
}

void GhostRider::lateUpdate() {
  Transform* body = body_.get();
  const RideRecorder* recorder = RideRecorder::of(world());
  if (body == nullptr || recorder == nullptr || !recorder->rideOn()) return;
  const double seconds = recorder->rideSeconds(*world());
  if (!posed_ && seconds >= kPoseAt) takePose();
  const ReplayFile::Pose p = poseAt(track_, seconds);
  body->setPositionAndRotation(positionOf(p), rotationOf(p));

  if (GameController* gc = GameController::find(*world())) {
    finishTrial(*gc, seconds);
    return;
  }
  if (manager_.get() == nullptr) manager_ = world()->findObjectOfType<GameManager>();
  GameManager* manager = manager_.get();
  if (manager == nullptr) return;
  // ended_ latches on whichever ending comes first, so the difference uses the ride time of that
  // frame and a later frame cannot change it.
  if (!ended_ && manager->ending() != GameManager::Ending::None) {
    ended_ = true;
    if (manager->ending() == GameManager::Ending::Won && ghostOutcome_ == "Complete") {
      finishDifference_ = difference(seconds, ghostTime_);
      Log::info(kTag, str("finished ", finishDifference_, " against the ghost"));
    }
  }
  // The Complete panel's summary is written a few seconds after the finish.
  if (!finishDifference_.empty() && manager->completeText.get() != nullptr) {
    std::string& text = manager->completeText->text;
    // An empty summary has not been written yet, so wait. The prefix search keeps the line from
    // being added again on each later frame.
    if (text.find(kLinePrefix) == std::string::npos && !text.empty()) text += str("\n", kLinePrefix, finishDifference_);
  }
}

void GhostRider::finishTrial(GameController& gc, double seconds) {
  // A trial ends at its finish line; its complete panel shows the
  // difference on a line of its own ("Card/Ghost").
  if (!ended_ && gc.rideState() == GameController::RideState::Complete) {
    ended_ = true;
    if (ghostOutcome_ == "Complete") {
      finishDifference_ = difference(seconds, ghostTime_);
      Log::info(kTag, str("finished ", finishDifference_, " against the ghost"));
    }
  }
  // Reached every frame, so the text is filled in once the panel exists; writing it again gives
  // the same string.
  if (finishDifference_.empty() || !gc.LevelComplete) return;
  Transform* line = gc.LevelComplete->transform()->find("Card/Ghost");
  Text* text = line != nullptr ? line->gameObject()->getComponent<Text>() : nullptr;
  if (text == nullptr) {
    if (!missingLineLogged_) Log::error("CONFIG", "the trial's complete panel has no Card/Ghost text for the ghost");
    missingLineLogged_ = true;
    return;
  }
  text->text = str("Against your best: ", finishDifference_);
}

}  // namespace fw
