#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <glm/gtc/constants.hpp>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/LookAtSolver.h"
#include "engine/animation/PoseBlender.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/TypeRegistry.h"

namespace fw {

namespace {

// Share of the look-at turn the chest takes at body weight 1; the head does
// the rest from where the chest leaves it.
constexpr float kChestShare = 0.3f;
// A frame that runs through a looping event more often than this (a tiny
// clip at a high rate) fires it this many times: a burst of hundreds of
// footsteps in one frame helps no one.
constexpr long long kMaxEventRepeats = 16;

bool isFloat(AnimatorParameterType t) { return t == AnimatorParameterType::Float; }
bool isInt(AnimatorParameterType t) { return t == AnimatorParameterType::Int; }
bool isBool(AnimatorParameterType t) { return t == AnimatorParameterType::Bool; }
bool isTrigger(AnimatorParameterType t) { return t == AnimatorParameterType::Trigger; }
bool isFlag(AnimatorParameterType t) { return isBool(t) || isTrigger(t); }

bool finiteVec(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finiteQuat(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The bones of each limb chain, upper → lower → end, by goal.
struct Chain {
  HumanBone upper, lower, end;
};
constexpr Chain kChains[kAvatarIKGoalCount] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};
constexpr const char* kGoalNames[kAvatarIKGoalCount] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};

Transform* findByName(Transform* at, std::string_view name) {
  for (Transform* c : at->children()) {
    if (c->gameObject()->name() == name) return c;
  }
  for (Transform* c : at->children()) {
    if (Transform* t = findByName(c, name)) return t;
  }
  return nullptr;
}

// Converts an event's argument to what an operation taking `kind` needs; a
// missing argument reads as the kind's zero. False when it cannot.
bool fitEventArg(ArgKind kind, const Arg& arg, Arg& out) {
  const bool none = std::holds_alternative<std::monostate>(arg);
  switch (kind) {
    case ArgKind::None: out = std::monostate{}; return true;
    case ArgKind::Bool:
      if (none) out = false;
      else if (auto* b = std::get_if<bool>(&arg)) out = *b;
      else if (auto* i = std::get_if<int>(&arg)) out = *i != 0;
      else return false;
      return true;
    case ArgKind::Int:
      if (none) out = 0;
      else if (auto* i = std::get_if<int>(&arg)) out = *i;
      else return false;
      return true;
    case ArgKind::Float:
      if (none) out = 0.0f;
      else if (auto* f = std::get_if<float>(&arg)) out = *f;
      else if (auto* i = std::get_if<int>(&arg)) out = static_cast<float>(*i);
      else return false;
      return true;
    case ArgKind::String:
      if (none) out = std::string();
      else if (auto* s = std::get_if<std::string>(&arg)) out = *s;
      else return false;
      return true;
  }
  return false;
}

}  // namespace

// ---- set-up ------------------------------------------------------------------

void Animator::describe(Reflect<Animator>& r) {
  r.field("controller", &Animator::controller);
  r.field("speed", &Animator::speed);
  r.field("applyRootMotion", &Animator::applyRootMotion);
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
  if (system_) system_->removeAnimator(this);
  system_ = nullptr;
}

void Animator::onDestroy() { onDisable(); }

void Animator::warnOnce(const std::string& key, const std::string& text) const {
  if (warned_.insert(key).second) Log::warn("ANIM", text);
}

bool Animator::ensureRuntime() const {
  if (!controller) {
    if (runtimeFor_ != nullptr) {
      runtimeFor_ = nullptr;
      held_.reset();
      layers_.clear();
      values_.clear();
      bound_ = false;
    }
    return false;
  }
  if (controller.get() == runtimeFor_) return true;
  if (!controller->finalized()) controller->finalize();
  held_ = controller;
  runtimeFor_ = controller.get();
  values_.assign(controller->parameters.size(), AnimatorParameterValue{});
  for (std::size_t i = 0; i < controller->parameters.size(); ++i) {
    const AnimatorParameter& p = controller->parameters[i];
    values_[i].f = p.defaultFloat;
    values_[i].i = p.defaultInt;
    values_[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
  }
  layers_.assign(controller->layers.size(), LayerPlayback{});
  for (std::size_t i = 0; i < layers_.size(); ++i) layers_[i].reset(controller->layers[i]);
  bound_ = false;
  return true;
}

void Animator::rebind() { bound_ = false; }

void Animator::bind() {
  bound_ = true;
  Transform* root = transform();
  const std::vector<std::string>& paths = controller->bonePaths();
  bones_.assign(paths.size(), Ref<Transform>());
  rest_.assign(paths.size(), BonePose{});
  isRoot_.assign(paths.size(), 0);
  for (std::size_t b = 0; b < paths.size(); ++b) {
    isRoot_[b] = paths[b].empty() ? 1 : 0;
    Transform* t = root->find(paths[b]);
    if (!t) {
      warnOnce(str("bone:", paths[b]), str(describePath(), ": no bone \"", paths[b], "\" below ",
                                           gameObject()->name(), "; its curves are skipped"));
      continue;
    }
    bones_[b] = Ref<Transform>(t);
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
    facing_[static_cast<std::size_t>(h)] = t ? glm::inverse(t->rotation()) * forward : glm::vec3(0, 0, 1);
  }
}

Transform* Animator::human(HumanBone bone) const { return humanBones_[static_cast<std::size_t>(bone)].get(); }

Transform* Animator::getBoneTransform(HumanBone bone) {
  if (static_cast<int>(bone) < 0 || static_cast<int>(bone) >= kHumanBoneCount) return nullptr;
  if (!ensureRuntime()) {
    // Without a controller there is no avatar: the bone is found by its name.
    return findByName(transform(), humanBoneName(bone));
  }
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
  if (!ensureRuntime()) {
    warnOnce("nocontroller", str(describePath(), ": ", operation, "(\"", name, "\") on an animator without a controller; ignored"));
    return -1;
  }
  int i = controller->findParameter(name);
  if (i < 0) {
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
  if (!std::isfinite(value)) {
    warnOnce(str("nan:", name), str(describePath(), ": setFloat(\"", name, "\", ", value, ") is not a finite number; ignored"));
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
  int i = parameterIndex(name, "getBool", isFlag);
  return i < 0 ? false : values_[static_cast<std::size_t>(i)].b;
}

bool Animator::hasParameter(const std::string& name) const {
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
    warnOnce("nocontroller", str(describePath(), ": ", operation, "(\"", state, "\") on an animator without a controller; ignored"));
    return false;
  }
  const auto& layers = controller->layers;
  auto lookIn = [&](int l, std::string_view name) {
    int s = layers[static_cast<std::size_t>(l)].findState(name);
    if (s < 0) return false;
    layerOut = l;
    stateOut = s;
    return true;
  };
  if (layer >= 0) {
    if (!validLayer(layer, operation)) return false;
    if (lookIn(layer, state)) return true;
  } else if (layer == -1) {
    for (std::size_t l = 0; l < layers.size(); ++l) {
      if (lookIn(static_cast<int>(l), state)) return true;
    }
  }
  // "Layer.State"
  std::size_t dot = state.find('.');
  if (dot != std::string::npos) {
    int l = controller->findLayer(std::string_view(state).substr(0, dot));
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
  if (!std::isfinite(seconds)) {
    warnOnce("fadeNaN", str(describePath(), ": crossFade(\"", state, "\", ", seconds, "): not a finite duration; played at once"));
  }
  layers_[static_cast<std::size_t>(l)].requestCrossFade(s, seconds);
}

bool Animator::hasState(int layer, const std::string& state) const {
  if (!ensureRuntime() || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return false;
  return controller->layers[static_cast<std::size_t>(layer)].findState(state) >= 0;
}

AnimatorStateInfo Animator::stateInfo(int layer, const LayerPlayback::Cursor& cursor) const {
  AnimatorStateInfo info;
  const AnimatorLayer& l = controller->layers[static_cast<std::size_t>(layer)];
  if (cursor.state < 0 || static_cast<std::size_t>(cursor.state) >= l.states.size()) return info;
  const AnimatorState& s = l.states[static_cast<std::size_t>(cursor.state)];
  info.name = s.name;
  info.normalizedTime = static_cast<float>(cursor.normalizedTime);
  info.length = static_cast<float>(StateMotion::length(*controller, s, values_));
  info.speed = s.speed;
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
  if (!std::isfinite(weight)) {
    warnOnce(str("weightNaN:", layer), str(describePath(), ": setLayerWeight(", layer, ", ", weight, "): not a finite weight; ignored"));
    return;
  }
  layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---- IK goals ------------------------------------------------------------------

bool Animator::inIKPass(const char* operation) const {
  if (inIKPass_) return true;
  warnOnce(str("ikoutside:", operation), str(describePath(), ": ", operation,
                                              " outside onAnimatorIK has no effect (IK goals hold for one IK pass)"));
  return false;
}

namespace {
int goalIndex(AvatarIKGoal g) { return std::clamp(static_cast<int>(g), 0, kAvatarIKGoalCount - 1); }
int hintIndex(AvatarIKHint h) { return std::clamp(static_cast<int>(h), 0, kAvatarIKGoalCount - 1); }
}  // namespace

void Animator::setIKPosition(AvatarIKGoal goal, const glm::vec3& worldPosition) {
  if (!inIKPass("setIKPosition")) return;
  if (!finiteVec(worldPosition)) {
    warnOnce("ikNaN", str(describePath(), ": an IK goal position is not finite; ignored"));
    return;
  }
  goals_[static_cast<std::size_t>(goalIndex(goal))].position = worldPosition;
}

void Animator::setIKRotation(AvatarIKGoal goal, const glm::quat& worldRotation) {
  if (!inIKPass("setIKRotation")) return;
  float len = glm::length(worldRotation);
  if (!finiteQuat(worldRotation) || !(len > 1e-6f)) {
    warnOnce("ikRotNaN", str(describePath(), ": an IK goal rotation is not a usable rotation; ignored"));
    return;
  }
  goals_[static_cast<std::size_t>(goalIndex(goal))].rotation = worldRotation / len;
}

void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight) {
  if (!inIKPass("setIKPositionWeight")) return;
  goals_[static_cast<std::size_t>(goalIndex(goal))].positionWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::setIKRotationWeight(AvatarIKGoal goal, float weight) {
  if (!inIKPass("setIKRotationWeight")) return;
  goals_[static_cast<std::size_t>(goalIndex(goal))].rotationWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

glm::vec3 Animator::getIKPosition(AvatarIKGoal goal) const { return goals_[static_cast<std::size_t>(goalIndex(goal))].position; }
glm::quat Animator::getIKRotation(AvatarIKGoal goal) const { return goals_[static_cast<std::size_t>(goalIndex(goal))].rotation; }
float Animator::getIKPositionWeight(AvatarIKGoal goal) const {
  return goals_[static_cast<std::size_t>(goalIndex(goal))].positionWeight;
}
float Animator::getIKRotationWeight(AvatarIKGoal goal) const {
  return goals_[static_cast<std::size_t>(goalIndex(goal))].rotationWeight;
}

void Animator::setIKHintPosition(AvatarIKHint hint, const glm::vec3& worldPosition) {
  if (!inIKPass("setIKHintPosition")) return;
  if (!finiteVec(worldPosition)) {
    warnOnce("ikNaN", str(describePath(), ": an IK hint position is not finite; ignored"));
    return;
  }
  IKGoalState& g = goals_[static_cast<std::size_t>(hintIndex(hint))];
  g.hint = worldPosition;
  g.hintWeight = 1.0f;
}

void Animator::setIKHintPositionWeight(AvatarIKHint hint, float weight) {
  if (!inIKPass("setIKHintPositionWeight")) return;
  goals_[static_cast<std::size_t>(hintIndex(hint))].hintWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::setLookAtPosition(const glm::vec3& worldPosition) {
  if (!inIKPass("setLookAtPosition")) return;
  if (!finiteVec(worldPosition)) {
    warnOnce("ikNaN", str(describePath(), ": a look-at position is not finite; ignored"));
    return;
  }
  lookAt_.position = worldPosition;
}

void Animator::setLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
  if (!inIKPass("setLookAtWeight")) return;
  auto unit = [](float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; };
  lookAt_.weight = unit(weight);
  lookAt_.body = unit(bodyWeight);
  lookAt_.head = unit(headWeight);
  lookAt_.eyes = unit(eyesWeight);
  lookAt_.clamp = unit(clampWeight);
}

// ---- evaluation ------------------------------------------------------------------

void Animator::evaluate(float deltaTime) {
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
  const double dt = static_cast<double>(std::isfinite(deltaTime) ? deltaTime : 0.0f) * rate;
  spans_.clear();
  spanLayer_.clear();
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    layers_[l].step(c, c.layers[l], values_, dt, spans_);
    spanLayer_.resize(spans_.size(), static_cast<int>(l));
  }
  undoLastIK();
  poseBlender_.blend(c, layers_, values_, rest_, isRoot_, applyRootMotion, pose_);
  writePose();
  runIKPass(c);
  if (runtimeFor_ != keep.get()) return;
  solveIK();
  collectEvents(c);
  // A receiver may deactivate the object: the rest of the step's events then
  // have nobody to go to.
  std::vector<PendingEvent> events;
  events.swap(events_);
  for (const PendingEvent& e : events) {
    if (!gameObject()->activeInHierarchy()) break;
    fireEvent(e.event);
  }
}

void Animator::writePose() {
  for (std::size_t b = 0; b < pose_.size(); ++b) {
    const BonePose& p = pose_[b];
    if (p.channels == 0) continue;
    Transform* t = bones_[b].get();
    if (!t) continue;
    if (p.has(BonePose::kRotation) && finiteQuat(p.rotation)) t->setLocalRotation(p.rotation);
    if (p.has(BonePose::kPosition) && finiteVec(p.position)) t->setLocalPosition(p.position);
    if (p.has(BonePose::kScale) && finiteVec(p.scale)) t->setLocalScale(p.scale);
  }
}

void Animator::runIKPass(const AnimatorController& c) {
  for (IKGoalState& g : goals_) {
    g.positionWeight = g.rotationWeight = g.hintWeight = 0.0f;
  }
  lookAt_.weight = 0.0f;
  GameObject* owner = gameObject();
  inIKPass_ = true;
  for (std::size_t l = 0; l < c.layers.size(); ++l) {
    if (l != 0 && !c.layers[l].ikPass) continue;
    // By index: a component may add another while it runs.
    for (std::size_t i = 0; i < owner->components().size(); ++i) {
      Component* comp = owner->components()[i].get();
      if (!comp->isActiveAndEnabled()) continue;
      try {
        comp->onAnimatorIK(static_cast<int>(l));
      } catch (const std::exception& e) {
        if (World* w = world()) w->reportFault(comp, "onAnimatorIK", e.what());
      } catch (...) {
        if (World* w = world()) w->reportFault(comp, "onAnimatorIK", "unknown exception");
      }
    }
  }
  inIKPass_ = false;
}

void Animator::touchForIK(Transform* bone) {
  if (!bone) return;
  for (const IKTouched& t : ikTouched_) {
    if (t.bone.get() == bone) return;
  }
  ikTouched_.push_back(IKTouched{Ref<Transform>(bone), bone->localRotation(), bone->localRotation()});
}

void Animator::undoLastIK() {
  for (const IKTouched& t : ikTouched_) {
    Transform* bone = t.bone.get();
    if (bone && bone->localRotation() == t.after) bone->setLocalRotation(t.before);
  }
  ikTouched_.clear();
}

void Animator::solveIK() {
  // Body first: turning the chest moves the shoulders the hands hang from.
  if (lookAt_.weight > 0.0f) {
    const float maxAngle = (1.0f - lookAt_.clamp) * glm::pi<float>();
    auto turn = [&](HumanBone bone, float share) {
      Transform* t = human(bone);
      if (t && share > 0.0f) {
        touchForIK(t);
        LookAtSolver::turn(*t, facing_[static_cast<std::size_t>(bone)], lookAt_.position, share, maxAngle);
      }
    };
    if (!human(HumanBone::Head)) {
      warnOnce("lookat:head", str(describePath(), ": look-at needs a Head bone (avatar or a child named Head)"));
    }
    HumanBone chest = human(HumanBone::Chest) ? HumanBone::Chest : HumanBone::Spine;
    turn(chest, lookAt_.weight * lookAt_.body * kChestShare);
    turn(HumanBone::Head, lookAt_.weight * lookAt_.head);
    turn(HumanBone::LeftEye, lookAt_.weight * lookAt_.eyes);
    turn(HumanBone::RightEye, lookAt_.weight * lookAt_.eyes);
  }
  for (int g = 0; g < kAvatarIKGoalCount; ++g) {
    const IKGoalState& goal = goals_[static_cast<std::size_t>(g)];
    if (!(goal.positionWeight > 0.0f) && !(goal.rotationWeight > 0.0f)) continue;
    const Chain& chain = kChains[g];
    Transform* upper = human(chain.upper);
    Transform* lower = human(chain.lower);
    Transform* end = human(chain.end);
    if (!upper || !lower || !end) {
      warnOnce(str("ikchain:", g), str(describePath(), ": IK goal ", kGoalNames[g], " needs the bones ",
                                       humanBoneName(chain.upper), ", ", humanBoneName(chain.lower), " and ",
                                       humanBoneName(chain.end), "; goal skipped"));
      continue;
    }
    TwoBoneIK::Goal solve;
    solve.position = goal.position;
    solve.rotation = goal.rotation;
    solve.positionWeight = goal.positionWeight;
    solve.rotationWeight = goal.rotationWeight;
    solve.hint = goal.hint;
    solve.hintWeight = goal.hintWeight;
    touchForIK(upper);
    touchForIK(lower);
    touchForIK(end);
    TwoBoneIK::solve(*upper, *lower, *end, solve);
  }
  for (IKTouched& t : ikTouched_) {
    if (Transform* bone = t.bone.get()) t.after = bone->localRotation();
  }
}

void Animator::collectEvents(const AnimatorController& c) {
  events_.clear();
  for (std::size_t i = 0; i < spans_.size(); ++i) {
    const LayerPlayback::Span& span = spans_[i];
    const std::size_t l = static_cast<std::size_t>(spanLayer_[i]);
    if (!(layers_[l].weight > 0.0f)) continue;
    const AnimatorLayer& layer = c.layers[l];
    if (span.state < 0 || static_cast<std::size_t>(span.state) >= layer.states.size()) continue;
    const AnimatorState& state = layer.states[static_cast<std::size_t>(span.state)];
    clips_.clear();
    StateMotion::clips(c, state, values_, clips_);
    for (const StateMotion::WeightedClip& wc : clips_) {
      const AnimationClip* clip = c.clips[static_cast<std::size_t>(wc.clip)].clip.get();
      if (!clip || clip->events.empty()) continue;
      for (const AnimationEvent& e : clip->events) {
        const double point = clip->length > 0.0f ? std::clamp(e.time / clip->length, 0.0f, 1.0f) : 0.0;
        long long n = LayerPlayback::crossings(span.from, span.to, point, span.includeFrom, state.loop);
        n = std::min(n, kMaxEventRepeats);
        for (long long k = 0; k < n; ++k) events_.push_back(PendingEvent{e});
      }
    }
  }
}

void Animator::fireEvent(const AnimationEvent& event) {
  GameObject* owner = gameObject();
  bool received = false;
  for (std::size_t i = 0; i < owner->components().size(); ++i) {
    Component* comp = owner->components()[i].get();
    const MethodInfo* m = comp->type() ? comp->type()->method(event.functionName) : nullptr;
    if (!m) continue;
    received = true;
    if (!comp->isActiveAndEnabled()) continue;
    Arg arg;
    if (!fitEventArg(m->arg, event.arg, arg)) {
      warnOnce(str("eventarg:", event.functionName, ":", comp->typeName()),
               str(describePath(), ": animation event \"", event.functionName, "\": ", comp->typeName(), ".",
                   event.functionName, " takes ", argKindName(m->arg), ", the event gives another kind; skipped"));
      continue;
    }
    try {
      TypeRegistry::call(*comp, event.functionName, arg);
    } catch (const std::exception& e) {
      if (World* w = world()) w->reportFault(comp, str("animation event \"", event.functionName, "\"").c_str(), e.what());
    } catch (...) {
      if (World* w = world()) w->reportFault(comp, str("animation event \"", event.functionName, "\"").c_str(), "unknown exception");
    }
  }
  if (!received) {
    warnOnce(str("event:", event.functionName), str(describePath(), ": animation event \"", event.functionName,
                                                    "\" has no receiver (no component of ", owner->name(),
                                                    " has that bindable operation)"));
  }
}

}  // namespace fw
