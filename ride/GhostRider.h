#pragma once
// The ghost of an earlier ride: a translucent copy of the ridden bicycle and
// its rider that rides along in step with this ride, following the earlier
// ride's pose track (ReplayFile::track) by game seconds from the start.
//
// The copy holds nothing but transforms and mesh renderers (no bodies,
// colliders, sounds, particles or scripts), so it cannot touch the ride: no
// contacts, no coins, no damage, no effect on the random draws. It casts no
// shadow. When this ride is won and the ghost's ride was a Complete one, the
// time difference ("+1.23 s" slower, "-0.45 s" quicker) goes on the Complete
// panel's summary and into the log; in a time trial, when the finish line is
// crossed, on the complete panel's "Card/Ghost" line.
//
// RideRecorder makes it at a ride's start when the ghost switch
// (PrefKeys::kGhostsOn, default on) is on and the level has a best ride, or
// when the program was given a ghost file (--ghost).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "ride/ReplayFile.h"

namespace fw {

class GameController;
class GameManager;

class GhostRider : public Component {
 public:
  static constexpr float kAlpha = 0.35f;

  // Copies `bike`'s visible parts and follows `ghost`'s track.
  void follow(const Transform& bike, const ReplayFile& ghost);

  void lateUpdate() override;

  // The ghost's pose `seconds` into the ride (held at the ends of the track).
  static ReplayFile::Pose poseAt(const std::vector<ReplayFile::Pose>& track, double seconds);
  // "+1.23 s" / "-0.45 s": this ride's time against the ghost's.
  static std::string difference(double rideSeconds, double ghostSeconds);

  // The ghost's root object (its bicycle), or empty before follow().
  const Ref<Transform>& body() const { return body_; }
  // The difference shown at the finish; empty until then.
  const std::string& finishDifference() const { return finishDifference_; }

  static void describe(Reflect<GhostRider>&) {}

 private:
  void copyChildren(const Transform& from, Transform& to);
  // The rider's riding pose: the copy's parts take the source's local poses
  // once the source's animator has posed it (kPoseAt into the ride).
  void takePose();
  void finishTrial(GameController& gc, double seconds);
  static constexpr double kPoseAt = 0.5;  // game seconds

  // Each copied part and the part it copies.
  std::vector<std::pair<Ref<Transform>, Ref<Transform>>> parts_;
  bool posed_ = false;

  std::vector<ReplayFile::Pose> track_;
  std::string ghostOutcome_;
  double ghostTime_ = 0.0;
  Ref<Transform> body_;
  Ref<GameManager> manager_;
  bool ended_ = false;
  std::string finishDifference_;
  bool missingLineLogged_ = false;
};

}  // namespace fw
