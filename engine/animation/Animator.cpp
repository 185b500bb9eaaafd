/*
 * Plays a controller on one object: calls from game code turn names into indices and record
 * values, triggers and play requests, which the next evaluate() consumes. ensureRuntime() stands
 * in front of that access and rebuilds the parameter values and layer playbacks when a different
 * controller is assigned, while bind() separately resolves bone paths to objects. One evaluation
 * steps the layers, then blends and writes the pose, runs the IK pass and solve, and fires events
 * last. Arrays built from the controller's bone list share one index, so they must be rebuilt
 * together. Misuse is reported through warnOnce() and otherwise ignored.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/PoseBlender.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace fw {

namespace {

// These predicates are handed to parameterIndex() as its type test, so each setter or getter
// states which parameter types it accepts.
bool isFloat(AnimatorParameterType t) { return t == AnimatorParameterType::Float; }
bool isInt(AnimatorParameterType t) { return t == AnimatorParameterType::Int; }
bool isBool(AnimatorParameterType t) { return t == AnimatorParameterType::Bool; }
bool isTrigger(AnimatorParameterType t) { return t == AnimatorParameterType::Trigger; }
bool isFlag(AnimatorParameterType t) { return isBool(t) || isTrigger(t); }

bool finiteVec(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finiteQuat(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Direct children are compared first, then each child's subtree is searched in full before the
// next child's. With A/X/Head and B/Head below the root, A/X/Head is returned although B/Head is
// less deep. The starting object itself is not compared.
Transform* findByName(Transform* at, std::string_view name) {
  for (Transform* c : at->children()) {
    if (c->gameObject()->name() == name) return c;
  }
  for (Transform* c : at->children()) {
    if (Transform* t = findByName(c, name)) return t;
  }
  return nullptr;
}

}  // namespace

// ---- set-up ------------------------------------------------------------------

void Animator::describe(Reflect<Animator>& r) {
  r.field("controller", &Animator::controller);
  r.field("speed", &Animator::speed);
  r.field("applyRootMotion", &Animator::applyRootMotion);
  // The reflected names are capitalised unlike the C++ ones, so a lookup by name has to use
  // "SetTrigger", not "setTrigger".
  r.method("SetTrigger", &Animator::setTrigger);
  r.method("ResetTrigger", &Animator::resetTrigger);
}

void Animator::onEnable() {
  system_ = world() ? world()->system<AnimationSystem>() : nullptr;
  if (system_) {
    system_->addAnimator(this);
  } else {
    warnOnce("nosystem", str(describePath(), ": no AnimationSystem in this world; the animator does not run"));
  }
}

void Animator::onDisable() {
  // Clearing system_ makes a repeated call harmless: onDestroy() comes through here too, possibly
  // after the animator was already disabled.
  if (system_) system_->removeAnimator(this);
  system_ = nullptr;
}

void Animator::onDestroy() { onDisable(); }

void Animator::warnOnce(const std::string& key, const std::string& text) const {
  // The key alone decides whether a message is new; insert() reports false for a known key. The
  // set is not emptied when the controller changes, so a key already used stays silent for the
  // next controller as well.
  if (warned_.insert(key).second) Log::warn("ANIM", text);
}

bool Animator::ensureRuntime() const {
  if (!controller) {
    // Taking the controller away drops the playback state, so assigning the same one again later
    // starts from its defaults.
    if (runtimeFor_ != nullptr) {
      runtimeFor_ = nullptr;
      held_.reset();
      layers_.clear();
      values_.clear();
      bound_ = false;
    }
    return false;
  }
  // Identity is the pointer, so this is the cheap path taken by almost every call once the state
  // is built.
  if (controller.get() == runtimeFor_) return true;
  // Finalizing has to come first: the bone list read by bind() and the corrected default states
  // exist after it.
  if (!controller->finalized()) controller->finalize();
  // Holding a reference keeps the old controller alive after the game drops it. Otherwise a new
  // controller could be allocated at the same address and pass the pointer test above with stale
  // state.
  held_ = controller;
  runtimeFor_ = controller.get();
  values_.assign(controller->parameters.size(), AnimatorParameterValue{});
  for (std::size_t i = 0; i < controller->parameters.size(); ++i) {
    const AnimatorParameter& p = controller->parameters[i];
    values_[i].f = p.defaultFloat;
    values_[i].i = p.defaultInt;
    // Triggers start unset even if their defaultBool is true; that default counts for Bool
    // parameters.
    values_[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
  }
  layers_.assign(controller->layers.size(), LayerPlayback{});
  for (std::size_t i = 0; i < layers_.size(); ++i) layers_[i].reset(controller->layers[i]);
  // Bone indices belong to one controller's bone list, so the bindings made for the previous one
  // no longer match.
  bound_ = false;
  return true;
}

// Does no lookup itself; the next evaluate() or getBoneTransform() calls bind().
void Animator::rebind() { bound_ = false; }

void Animator::bind() {
  bound_ = true;
  Transform* root = transform();
  const std::vector<std::string>& paths = controller->bonePaths();
  // These three arrays run parallel to the controller's bone paths. A path that is not found keeps
  // an empty reference and a default rest pose, so later indices do not shift.
  bones_.assign(paths.size(), Ref<Transform>());
  rest_.assign(paths.size(), BonePose{});
  isRoot_.assign(paths.size(), 0);
  for (std::size_t b = 0; b < paths.size(); ++b) {
    isRoot_[b] = paths[b].empty() ? 1 : 0;
    Transform* t = root->find(paths[b]);
    if (!t) {
      warnOnce(str("bone:", paths[b]), str(describePath(), ": no bone \"", paths[b], "\" below ", gameObject()->name(),
                                           "; its curves are skipped"));
      continue;
    }
    bones_[b] = Ref<Transform>(t);
    // try_emplace stores the rest pose the first time a bone is met. A later bind finds that entry
    // and reuses it; reading the transform again would take an animated pose for the rest pose.
    auto [it, added] = restByHandle_.try_emplace(remapKey(t->handle()));
    if (added) {
      it->second.rotation = t->localRotation();
      it->second.position = t->localPosition();
      it->second.scale = t->localScale();
    }
    rest_[b] = it->second;
  }
  const glm::vec3 forward = root->forward();
  for (int h = 0; h < kHumanBoneCount; ++h) {
    const std::string& path = controller->avatar[static_cast<std::size_t>(h)];
    const char* boneName = humanBoneName(static_cast<HumanBone>(h));
    Transform* t = nullptr;
    // A mapped avatar path is final: if it is not found there is a warning and no fallback to the
    // name search. The name search runs for unmapped bones and stays silent on failure, since a
    // skeleton need not have them all.
    if (!path.empty()) {
      t = root->find(path);
      if (!t) {
        warnOnce(str("human:", boneName), str(describePath(), ": the avatar maps ", boneName, " to \"", path,
                                              "\", which is not below ", gameObject()->name()));
      }
    } else {
      t = findByName(root, boneName);
    }
    humanBones_[static_cast<std::size_t>(h)] = Ref<Transform>(t);
    // Expresses the object's forward in the bone's own frame, so that turning the result by the
    // bone's rotation gives forward again. For a bone turned 90° about y and an object facing +z
    // this stores (-1, 0, 0). Missing bones get +z as a filler.
    facing_[static_cast<std::size_t>(h)] = t ? glm::inverse(t->rotation()) * forward : glm::vec3(0, 0, 1);
  }
}

// The index is not checked here; getBoneTransform() tests the range before calling.
Transform* Animator::human(HumanBone bone) const { return humanBones_[static_cast<std::size_t>(bone)].get(); }

Transform* Animator::getBoneTransform(HumanBone bone) {
  if (static_cast<int>(bone) < 0 || static_cast<int>(bone) >= kHumanBoneCount) return nullptr;
  if (!ensureRuntime()) {
    // Without a controller there is no avatar: the bone is found by its name.
    return findByName(transform(), humanBoneName(bone));
  }
  // A call made before the first evaluation binds here, so the rest poses are taken at this moment
  // and not at the first frame.
  if (!bound_) bind();
  return human(bone);
}

Transform* Animator::getBoneTransform(const std::string& humanBoneName) {
  std::optional<HumanBone> bone = humanBoneFromName(humanBoneName);
  if (!bone) {
    warnOnce(str("humanname:", humanBoneName),
             str(describePath(), ": getBoneTransform(\"", humanBoneName, "\"): not a humanoid bone name"));
    return nullptr;
  }
  return getBoneTransform(*bone);
}

// ---- parameters --------------------------------------------------------------

int Animator::parameterIndex(const std::string& name, const char* operation,
                             bool (*fits)(AnimatorParameterType)) const {
  // Common front of the parameter calls: it returns an index into values_, or -1 after warning
  // about a missing controller, an unknown name or a wrong type. Callers need to test for -1
  // before indexing.
  if (!ensureRuntime()) {
    warnOnce("nocontroller",
             str(describePath(), ": ", operation, "(\"", name, "\") on an animator without a controller; ignored"));
    return -1;
  }
  int i = controller->findParameter(name);
  if (i < 0) {
    // Keyed by name alone, so the first operation to use an unknown name is the one reported. The
    // type warning below also carries the operation, so setFloat and getFloat on the same Int
    // parameter warn separately.
    warnOnce(str("param:", name), str(describePath(), ": controller \"", controller->name, "\" has no parameter \"",
                                      name, "\"; ", operation, " ignored"));
    return -1;
  }
  AnimatorParameterType type = controller->parameters[static_cast<std::size_t>(i)].type;
  if (!fits(type)) {
    warnOnce(str("type:", operation, ":", name), str(describePath(), ": ", operation, "(\"", name, "\") on a ",
                                                     parameterTypeName(type), " parameter; ignored"));
    return -1;
  }
  return i;
}

void Animator::setFloat(const std::string& name, float value) {
  int i = parameterIndex(name, "setFloat", isFloat);
  if (i < 0) return;
  // A refused value leaves the previous one in place, so a NaN does not reach the transition tests
  // or blends that read values_.
  if (!std::isfinite(value)) {
    warnOnce(str("nan:", name),
             str(describePath(), ": setFloat(\"", name, "\", ", value, ") is not a finite number; ignored"));
    return;
  }
  values_[static_cast<std::size_t>(i)].f = value;
}

void Animator::setInteger(const std::string& name, int value) {
  int i = parameterIndex(name, "setInteger", isInt);
  if (i >= 0) values_[static_cast<std::size_t>(i)].i = value;
}

void Animator::setBool(const std::string& name, bool value) {
  int i = parameterIndex(name, "setBool", isBool);
  if (i >= 0) values_[static_cast<std::size_t>(i)].b = value;
}

void Animator::setTrigger(const std::string& name) {
  int i = parameterIndex(name, "setTrigger", isTrigger);
  // A trigger is a flag and not a counter: setting it twice before it is consumed equals setting
  // it once.
  if (i >= 0) values_[static_cast<std::size_t>(i)].b = true;
}

void Animator::resetTrigger(const std::string& name) {
  int i = parameterIndex(name, "resetTrigger", isTrigger);
  if (i >= 0) values_[static_cast<std::size_t>(i)].b = false;
}

float Animator::getFloat(const std::string& name) const {
  int i = parameterIndex(name, "getFloat", isFloat);
  return i < 0 ? 0.0f : values_[static_cast<std::size_t>(i)].f;
}

int Animator::getInteger(const std::string& name) const {
  int i = parameterIndex(name, "getInteger", isInt);
  return i < 0 ? 0 : values_[static_cast<std::size_t>(i)].i;
}

bool Animator::getBool(const std::string& name) const {
  // isFlag lets a trigger be read as well; reading does not consume it.
  int i = parameterIndex(name, "getBool", isFlag);
  return i < 0 ? false : values_[static_cast<std::size_t>(i)].b;
}

bool Animator::hasParameter(const std::string& name) const {
  // Asks quietly: neither a missing controller nor an unknown name warns, which makes it fit for
  // probing.
  return ensureRuntime() && controller->findParameter(name) >= 0;
}

// ---- states and layers ---------------------------------------------------------

bool Animator::validLayer(int layer, const char* operation) const {
  if (!ensureRuntime()) {
    warnOnce("nocontroller", str(describePath(), ": ", operation, " on an animator without a controller; ignored"));
    return false;
  }
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) {
    warnOnce(str("layer:", operation, ":", layer), str(describePath(), ": ", operation, ": layer ", layer,
                                                       " out of range 0..", static_cast<int>(layers_.size()) - 1));
    return false;
  }
  return true;
}

bool Animator::findState(const std::string& state, int layer, const char* operation, int& layerOut,
                         int& stateOut) const {
  if (!ensureRuntime()) {
    warnOnce("nocontroller",
             str(describePath(), ": ", operation, "(\"", state, "\") on an animator without a controller; ignored"));
    return false;
  }
  const auto& layers = controller->layers;
  // Writes the out parameters on a hit alone, so callers may read them after findState() returned
  // true and not otherwise.
  auto lookIn = [&](int l, std::string_view name) {
    int s = layers[static_cast<std::size_t>(l)].findState(name);
    if (s < 0) return false;
    layerOut = l;
    stateOut = s;
    return true;
  };
  if (layer >= 0) {
    // validLayer() has already warned about a bad index, so returning here avoids a second message
    // for the same call.
    if (!validLayer(layer, operation)) return false;
    if (lookIn(layer, state)) return true;
  } else if (layer == -1) {
    for (std::size_t l = 0; l < layers.size(); ++l) {
      if (lookIn(static_cast<int>(l), state)) return true;
    }
  }
  // "Layer.State"
  std::size_t dot = state.find('.');
  // Reached when the whole string matched no state, so a state whose own name contains a dot wins
  // over the split. The split is at the first dot: "Base.Run.Fast" means state "Run.Fast" in layer
  // "Base".
  if (dot != std::string::npos) {
    int l = controller->findLayer(std::string_view(state).substr(0, dot));
    // An explicit layer must agree with the prefix: "Upper.Wave" with layer 0 fails when Upper is
    // layer 1.
    if (l >= 0 && (layer < 0 || layer == l) && lookIn(l, std::string_view(state).substr(dot + 1))) return true;
  }
  warnOnce(str("state:", operation, ":", layer, ":", state),
           str(describePath(), ": ", operation, "(\"", state, "\"): no such state in ",
               layer >= 0 ? str("layer ", layer) : std::string("any layer"), " of controller \"", controller->name,
               "\"; ignored"));
  return false;
}

void Animator::play(const std::string& state, int layer, float normalizedTime) {
  int l, s;
  if (!findState(state, layer, "play", l, s)) return;
  layers_[static_cast<std::size_t>(l)].requestPlay(s, normalizedTime);
}

void Animator::crossFade(const std::string& state, float seconds, int layer) {
  int l, s;
  if (!findState(state, layer, "crossFade", l, s)) return;
  // Unlike the parameter setters this does not return: the request is still made, with the
  // duration passed on unchanged.
  if (!std::isfinite(seconds)) {
    warnOnce("fadeNaN",
             str(describePath(), ": crossFade(\"", state, "\", ", seconds, "): not a finite duration; played at once"));
  }
  layers_[static_cast<std::size_t>(l)].requestCrossFade(s, seconds);
}

bool Animator::hasState(int layer, const std::string& state) const {
  // Takes the plain state name in exactly this layer; "Layer.State" is not split here, and a bad
  // layer answers false without a warning.
  if (!ensureRuntime() || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return false;
  return controller->layers[static_cast<std::size_t>(layer)].findState(state) >= 0;
}

AnimatorStateInfo Animator::stateInfo(int layer, const LayerPlayback::Cursor& cursor) const {
  AnimatorStateInfo info;
  const AnimatorLayer& l = controller->layers[static_cast<std::size_t>(layer)];
  // A cursor without a valid state yields the empty info, whose name is what callers test.
  if (cursor.state < 0 || static_cast<std::size_t>(cursor.state) >= l.states.size()) return info;
  const AnimatorState& s = l.states[static_cast<std::size_t>(cursor.state)];
  info.name = s.name;
  info.normalizedTime = static_cast<float>(cursor.normalizedTime);
  info.length = static_cast<float>(StateMotion::length(*controller, s, values_));
  info.speed = s.speed;
  // Divides the state's own speed out of the effective rate to leave the parameter's share: rate 3
  // at speed 1.5 gives 2. At speed 0 that share cannot be recovered, so 1 is reported.
  info.speedMultiplier = s.speed != 0.0f ? StateMotion::rate(s, values_) / s.speed : 1.0f;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::getCurrentStateInfo(int layer) const {
  if (!validLayer(layer, "getCurrentStateInfo")) return {};
  return stateInfo(layer, layers_[static_cast<std::size_t>(layer)].current());
}

AnimatorStateInfo Animator::getNextStateInfo(int layer) const {
  if (!validLayer(layer, "getNextStateInfo")) return {};
  const LayerPlayback& p = layers_[static_cast<std::size_t>(layer)];
  return p.inTransition() ? stateInfo(layer, p.next()) : AnimatorStateInfo{};
}

bool Animator::isInTransition(int layer) const {
  return validLayer(layer, "isInTransition") && layers_[static_cast<std::size_t>(layer)].inTransition();
}

int Animator::layerCount() const { return ensureRuntime() ? static_cast<int>(layers_.size()) : 0; }

std::string Animator::getLayerName(int layer) const {
  if (!validLayer(layer, "getLayerName")) return {};
  return controller->layers[static_cast<std::size_t>(layer)].name;
}

int Animator::getLayerIndex(const std::string& name) const {
  return ensureRuntime() ? controller->findLayer(name) : -1;
}

float Animator::getLayerWeight(int layer) const {
  if (!validLayer(layer, "getLayerWeight")) return 0.0f;
  return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
  if (!validLayer(layer, "setLayerWeight")) return;
  // Must precede the clamp: std::clamp compares, and every comparison with NaN is false, so NaN
  // would come out unchanged.
  if (!std::isfinite(weight)) {
    warnOnce(str("weightNaN:", layer),
             str(describePath(), ": setLayerWeight(", layer, ", ", weight, "): not a finite weight; ignored"));
    return;
  }
  // Changes this animator's playback, not the controller's layer, so other animators sharing the
  // controller keep their weights.
  layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---- IK goals ------------------------------------------------------------------

bool Animator::inIKPass(const char* operation) const {
  if (ik_.inPass()) return true;
  warnOnce(str("ikoutside:", operation),
           str(describePath(), ": ", operation, " outside onAnimatorIK has no effect (IK goals hold for one IK pass)"));
  return false;
}

void Animator::setIKPosition(AvatarIKGoal goal, const glm::vec3& worldPosition) {
  if (!inIKPass("setIKPosition")) return;
  if (!ik_.setPosition(goal, worldPosition)) {
    // The key is shared with the hint and look-at positions, so the first non-finite one among the
    // three silences the others.
    warnOnce("ikNaN", str(describePath(), ": an IK goal position is not finite; ignored"));
  }
}

void Animator::setIKRotation(AvatarIKGoal goal, const glm::quat& worldRotation) {
  if (!inIKPass("setIKRotation")) return;
  if (!ik_.setRotation(goal, worldRotation)) {
    warnOnce("ikRotNaN", str(describePath(), ": an IK goal rotation is not a usable rotation; ignored"));
  }
}

void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight) {
  if (inIKPass("setIKPositionWeight")) ik_.setPositionWeight(goal, weight);
}

void Animator::setIKRotationWeight(AvatarIKGoal goal, float weight) {
  if (inIKPass("setIKRotationWeight")) ik_.setRotationWeight(goal, weight);
}

// The getters skip the pass check and can be called at any time.
glm::vec3 Animator::getIKPosition(AvatarIKGoal goal) const { return ik_.position(goal); }
glm::quat Animator::getIKRotation(AvatarIKGoal goal) const { return ik_.rotation(goal); }
float Animator::getIKPositionWeight(AvatarIKGoal goal) const { return ik_.positionWeight(goal); }
float Animator::getIKRotationWeight(AvatarIKGoal goal) const { return ik_.rotationWeight(goal); }

void Animator::setIKHintPosition(AvatarIKHint hint, const glm::vec3& worldPosition) {
  if (!inIKPass("setIKHintPosition")) return;
  if (!ik_.setHintPosition(hint, worldPosition)) {
    warnOnce("ikNaN", str(describePath(), ": an IK hint position is not finite; ignored"));
  }
}

void Animator::setIKHintPositionWeight(AvatarIKHint hint, float weight) {
  if (inIKPass("setIKHintPositionWeight")) ik_.setHintPositionWeight(hint, weight);
}

void Animator::setLookAtPosition(const glm::vec3& worldPosition) {
  if (!inIKPass("setLookAtPosition")) return;
  if (!ik_.setLookAtPosition(worldPosition)) {
    warnOnce("ikNaN", str(describePath(), ": a look-at position is not finite; ignored"));
  }
}

void Animator::setLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
  if (inIKPass("setLookAtWeight")) ik_.setLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}

// ---- evaluation ------------------------------------------------------------------

void Animator::evaluate(float deltaTime, bool pose) {
  if (!ensureRuntime()) {
    warnOnce("nocontroller:run", str(describePath(), ": no controller; the animator does nothing"));
    return;
  }
  // Game code called below may swap the controller; this frame finishes with
  // the one it started with.
  std::shared_ptr<AnimatorController> keep = held_;
  const AnimatorController& c = *keep;
  if (!bound_) bind();

  float rate = speed;
  if (!std::isfinite(rate)) {
    warnOnce("speedNaN", str(describePath(), ": speed ", speed, " is not a finite number; playing at 0"));
    rate = 0.0f;
  }
  // A non-finite frame time counts as 0, so the step is always a finite input: 0.02 s at speed 1.5
  // steps by 0.03 s.
  const double dt = static_cast<double>(std::isfinite(deltaTime) ? deltaTime : 0.0f) * rate;
  spans_.clear();
  spanLayer_.clear();
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    layers_[l].step(c, c.layers[l], values_, dt, spans_);
    // Tags the spans just added with their layer, because resize fills only the new entries. Two
    // spans from layer 0 and one from layer 1 give {0, 0, 1}, parallel to spans_.
    spanLayer_.resize(spans_.size(), static_cast<int>(l));
  }
  // Lets the IK solve and the event dispatch report through the same once-per-key set, with the
  // object's path in front.
  const auto warn = [this](const std::string& key, const std::string& text) {
    warnOnce(key, str(describePath(), ": ", text));
  };
  // The first evaluation poses even when told not to, so an animator that starts far away does not
  // stay in its unanimated pose.
  if (pose || !posed_) {
    // Comes before the blend and write, so that the new pose lands on top of the restored
    // rotations instead of being overwritten by them.
    ik_.undoLast();
    poseBlender_.blend(c, layers_, values_, rest_, isRoot_, applyRootMotion, pose_);
    writePose();
    posed_ = true;
    // Runs after the pose is written, so onAnimatorIK handlers see this frame's animated bones
    // when they choose their goals.
    ik_.run(*gameObject(), world(), c);
    // A handler that assigned another controller and then called, say, setFloat() has rebuilt
    // values_ and layers_ for it. They no longer fit c or the spans, so the solve and events are
    // dropped. A bare assignment leaves runtimeFor_ alone, and the frame finishes normally.
    if (runtimeFor_ != keep.get()) return;
    ik_.solve(humanBones_, facing_, warn);
  }
  // Events are gathered before the first one fires, since receivers may change the parameters and
  // layers they are worked out from.
  events_.collect(c, layers_, values_, spans_, spanLayer_);
  // A receiver may deactivate the object: the rest of the step's events then
  // have nobody to go to.
  for (const AnimationEvent& e : events_.take()) {
    if (!gameObject()->activeInHierarchy()) break;
    AnimationEventDispatch::fire(*gameObject(), world(), e, warn);
  }
}

void Animator::writePose() {
  for (std::size_t b = 0; b < pose_.size(); ++b) {
    const BonePose& p = pose_[b];
    // No channels means no clip value for this bone, so whatever the game set stays.
    if (p.channels == 0) continue;
    Transform* t = bones_[b].get();
    if (!t) continue;
    // Each channel is tested alone: a NaN rotation is skipped and the bone keeps its old one,
    // while a finite position is still written.
    if (p.has(BonePose::kRotation) && finiteQuat(p.rotation)) t->setLocalRotation(p.rotation);
    if (p.has(BonePose::kPosition) && finiteVec(p.position)) t->setLocalPosition(p.position);
    if (p.has(BonePose::kScale) && finiteVec(p.scale)) t->setLocalScale(p.scale);
  }
}

}  // namespace fw
