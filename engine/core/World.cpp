/*
 * Advances the game frame by frame and takes objects from adoption through waking, starting and
 * per-frame hooks to destruction. Activating a tree wakes its components, puts the enabled ones in
 * the running list and queues their first start by handle. The frame walks that list by index for
 * each hook, with the systems called between the walks. Disabling a component leaves a null hole,
 * so no index shifts during a walk; holes are squeezed out at the end of the frame, after the
 * queued destroys. Component hooks run through guarded, so an exception is logged and the frame
 * goes on.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ObjectCloner.h"
#include "engine/scene/SceneManager.h"

namespace fw {

namespace {
// The world that the free functions at the end act on. Building a world, destroying it or running
// its frame changes this pointer without a lock.
World* gCurrent = nullptr;
// Slack when comparing game time with the next fixed step, so that a frame of
// exactly fixedDeltaTime always runs its step despite rounding in the sum.
constexpr double kStepSlack = 1e-9;
}  // namespace

World* World::current() { return gCurrent; }

World::World() : routines_(*this), invokes_(*this) {
  // Remembered so that the destructor can hand the role back when worlds are nested.
  previous_ = gCurrent;
  gCurrent = this;
  // Added before any other system, so in each phase the scene manager is called first. The list
  // owns it; scenes_ is only a shortcut to it.
  auto scenes = std::make_unique<SceneManager>(*this);
  scenes_ = scenes.get();
  addSystem(std::move(scenes));
}

World::~World() {
  // Tear the scene down with its hooks, then the persistent objects.
  std::vector<GameObject*> all = roots_;
  // The walk needs its own list, because destroyNow takes each root out of roots_ or persistent_.
  all.insert(all.end(), persistent_.begin(), persistent_.end());
  for (GameObject* root : all) destroyNow(root);
  // The scene manager goes first: the objects of a load it still holds may
  // talk to the other systems as they go.
  systems_.erase(std::find_if(systems_.begin(), systems_.end(), [this](const auto& s) { return s.get() == scenes_; }));
  scenes_ = nullptr;
  // Systems go in reverse order: a renderer added after the window goes before it.
  while (!systems_.empty()) systems_.pop_back();
  // A world built later may still be current, and it then keeps its place.
  if (gCurrent == this) gCurrent = previous_;
}

// Runs one hook and turns an exception into a report. Flags set before the call stay set, so an
// awake or start that throws is not tried again.
template <typename F>
void World::guarded(Component* c, const char* where, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    reportFault(c, where, e.what());
  } catch (...) {
    reportFault(c, where, "unknown exception");
  }
}

void World::reportFault(const Component* c, const char* where, const std::string& what) {
  std::string place = c ? c->describePath() : std::string("(engine)");
  // Each distinct fault is logged once: a component in slot 12, generation 3, that throws the same
  // text from update every frame gives one line. The generation tells it from a later component in
  // the same slot. A text that changes from call to call counts as a new fault each time.
  std::string key = str(c ? c->handle().slot : 0u, ":", c ? c->handle().generation : 0u, ":", where, ":", what);
  if (!faultsSeen_.insert(key).second) return;
  ++faultsReported_;
  Log::error("GAME", str(place, " ", where, ": ", what));
}

WorldSystem* World::addSystem(std::unique_ptr<WorldSystem> system) {
  // The order of adding is the order of calls within each phase. Do not add a system from inside a
  // phase call, because the frame is then iterating over this vector and growth would invalidate
  // its iterators.
  systems_.push_back(std::move(system));
  return systems_.back().get();
}

// ---- frame -----------------------------------------------------------------

void World::frame(double realDeltaTime) {
  // Hooks in this frame must see this world as current, even if another one was; that one is put
  // back at the end.
  World* outer = gCurrent;
  gCurrent = this;
  timers_.reset();
  using Phase = FrameTimers::Phase;
  // The negated test also catches NaN. A negative or non-finite time becomes a frame of zero
  // length, so the clocks never run backwards.
  if (!(realDeltaTime >= 0.0) || !std::isfinite(realDeltaTime)) realDeltaTime = 0.0;
  ++time_.frameCount;
  time_.realtimeSinceStartup += realDeltaTime;
  time_.unscaledDeltaTime = static_cast<float>(realDeltaTime);
  time_.unscaledTime += realDeltaTime;

  // 1. platform events and input
  {
    FrameTimers::Scope timed(timers_, Phase::kGame);
    // Runs before game time is worked out, so a time scale changed here already counts in this
    // frame.
    for (auto& s : systems_) s->beginFrame(*this, time_.unscaledDeltaTime);
  }

  // 2. game time
  double capped = std::min(realDeltaTime, static_cast<double>(time_.maximumDeltaTime));
  // The cap comes before the scale: with a maximum of 0.1 and a scale of 0.5, a frame of 0.4 s
  // moves the game by 0.05 s. This also bounds how many fixed steps a slow frame has to catch up.
  double dt = capped * static_cast<double>(time_.timeScale);
  time_.deltaTime = static_cast<float>(dt);
  time_.time += dt;
  time_.frameTime = time_.time;

  // 3. fixed steps
  runFixedSteps();

  // 4. start, update
  {
    FrameTimers::Scope timed(timers_, Phase::kGame);
    runStarts();
    // The count is taken once: components enabled during the walk are appended past n and left out
    // of it. Indexing survives the growth of the vector, and the null test skips those disabled
    // meanwhile.
    std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = running_[i];
      if (c && c->started_ && c->hasHook(Component::kHookUpdate)) guarded(c, "update", [c] { c->update(); });
    }

    // 5. scheduled calls, work handed over by other threads, routines
    invokes_.step();
    MainThreadQueue::instance().runPending(*this);
    routines_.step();
  }

  // 6. animation
  {
    FrameTimers::Scope timed(timers_, Phase::kAnimation);
    // Comes before lateUpdate, so that hook sees this frame's animated poses. The time passed is
    // scaled and is zero while the time scale is zero.
    for (auto& s : systems_) s->animate(*this, time_.deltaTime);
  }

  // 7. lateUpdate
  {
    FrameTimers::Scope timed(timers_, Phase::kGame);
    std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = running_[i];
      if (c && c->started_ && c->hasHook(Component::kHookLateUpdate)) {
        guarded(c, "lateUpdate", [c] { c->lateUpdate(); });
      }
    }
  }

  // 8. render, onGUI, present. The renderer moves its culling and drawing
  // out of the present phase, which keeps the rest (the swap).
  {
    FrameTimers::Scope timed(timers_, Phase::kPresent);
    for (auto& s : systems_) s->render(*this);
  }
  {
    FrameTimers::Scope timed(timers_, Phase::kGame);
    std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = running_[i];
      if (c && c->started_ && c->hasHook(Component::kHookGui)) guarded(c, "onGUI", [c] { c->onGUI(); });
    }
  }
  {
    FrameTimers::Scope timed(timers_, Phase::kPresent);
    for (auto& s : systems_) s->present(*this);
  }

  // 9. end of frame
  {
    FrameTimers::Scope timed(timers_, Phase::kGame);
    // Destroys wait until after drawing, so an object destroyed during update is still there for
    // this frame's animation and rendering.
    processDestroys();
    for (auto& s : systems_) s->endFrame(*this);
    // Done here because no walk of the running list is under way in the frame; moving entries
    // during one would make it skip components.
    compactRunning();
  }
  gCurrent = outer ? outer : this;
}

void World::runFixedSteps() {
  const double frameTarget = time_.time;
  const double fdt = time_.fixedDeltaTime;
  for (;;) {
    // The step time is worked out from the base and the count, not summed, so rounding does not
    // build up. With a step of 0.02, base 0 and a target of 0.05, steps run at 0.02 and 0.04; 0.06
    // is past the target and ends the loop. The remaining 0.01 counts towards the next frame. The
    // step length must be above zero for the loop to end.
    double next = time_.fixedTimeBase + static_cast<double>(time_.fixedStepCount - time_.fixedStepBase + 1) * fdt;
    if (next > frameTarget + kStepSlack) break;
    ++time_.fixedStepCount;
    // Hooks and systems see the time of their own step; the frame's time is put back after the
    // loop.
    time_.time = next;
    time_.inFixedStep = true;
    {
      FrameTimers::Scope timed(timers_, FrameTimers::kGame);
      std::size_t n = running_.size();
      for (std::size_t i = 0; i < n; ++i) {
        Component* c = running_[i];
        if (c && c->started_ && c->hasHook(Component::kHookFixedUpdate)) {
          guarded(c, "fixedUpdate", [c] { c->fixedUpdate(); });
        }
      }
    }
    {
      FrameTimers::Scope timed(timers_, FrameTimers::kPhysics);
      // The systems step after the fixedUpdate walk, so they work with what those hooks have just
      // set.
      for (auto& s : systems_) s->fixedStep(*this, time_.fixedDeltaTime);
    }
    time_.inFixedStep = false;
  }
  time_.time = frameTarget;
}

void World::runFor(double seconds, double dt, std::uint64_t maxFrames) {
  double end = time_.time + seconds;
  std::uint64_t i = 0;
  // The small tolerance avoids an extra frame when the summed time falls just short of the end.
  // The frame limit is needed because game time stands still when dt or the time scale is zero.
  for (; i < maxFrames && time_.time < end - 1e-12; ++i) frame(dt);
  if (i == maxFrames)
    Log::warn("CORE", str("runFor stopped after ", maxFrames, " frames before game time reached ", end));
}

void World::runStarts() {
  while (!pendingStart_.empty()) {
    std::vector<HandleId> batch;
    // Swapping lets a start enable further components: they land in the emptied queue and are
    // started by the next round of this loop, in the same frame.
    batch.swap(pendingStart_);
    for (HandleId id : batch) {
      auto* c = static_cast<Component*>(HandleTable::instance().get(id));
      // The handle gives null for a component destroyed while it waited. One disabled before its
      // start is dropped here and queued again when enabled; one queued twice is stopped by
      // started_ the second time.
      if (!c || !c->running_ || c->started_) continue;
      c->started_ = true;
      guarded(c, "start", [c] { c->start(); });
    }
  }
}

// ---- lifecycle -------------------------------------------------------------

void World::setWorldRecursive(GameObject* object, World* world) {
  object->world_ = world;
  for (Transform* child : object->transform_.children()) setWorldRecursive(child->gameObject(), world);
}

void World::activateComponent(Component* c) {
  if (c->destroyed_) return;
  // A disabled component on an active object wakes too; enabled_ only decides whether it goes on
  // to run.
  if (!c->awoken_) {
    c->awoken_ = true;
    guarded(c, "awake", [c] { c->awake(); });
  }
  // Everything is tested after awake, because that hook may have disabled or destroyed the
  // component or deactivated its object.
  if (c->enabled_ && !c->running_ && !c->destroyed_ && c->owner_->activeInHierarchy()) enableComponent(c);
}

void World::activateTree(GameObject* object) {
  if (!object->activeInHierarchy() || object->destroyPending_) return;
  // Components may add components or objects while they wake: walk by index.
  for (std::size_t i = 0; i < object->components_.size(); ++i) {
    // A wake may have switched the object off. The components not yet reached then stay asleep
    // until it is activated again.
    if (!object->activeInHierarchy()) return;
    activateComponent(object->components_[i].get());
  }
  // Hooks may add or move children, so the walk uses a copy.
  std::vector<Transform*> children = object->transform_.children();
  for (Transform* child : children) {
    if (child->gameObject()->activeSelf_) activateTree(child->gameObject());
  }
}

void World::deactivateTree(GameObject* object) {
  for (std::size_t i = 0; i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    if (c->running_) disableComponent(c);
  }
  std::vector<Transform*> children = object->transform_.children();
  for (Transform* child : children) deactivateTree(child->gameObject());
}

void World::enableComponent(Component* c) {
  if (c->running_ || c->destroyed_) return;
  c->running_ = true;
  // The index and list entry are set before onEnable runs, so a component that disables itself
  // there is found at its place. It is queued for start only until it has started once.
  c->runIndex_ = static_cast<std::int32_t>(running_.size());
  running_.push_back(c);
  if (!c->started_) pendingStart_.push_back(c->handle());
  guarded(c, "onEnable", [c] { c->onEnable(); });
}

void World::disableComponent(Component* c) {
  if (!c->running_) return;
  c->running_ = false;
  // A running component sits in the running list at its runIndex_. Should it
  // not, it is looked for, so that no frame step calls it after it has gone.
  std::size_t at = static_cast<std::size_t>(c->runIndex_);
  const bool indexed = c->runIndex_ >= 0 && at < running_.size() && running_[at] == c;
  if (!FW_ASSERT(indexed, c->describePath(), ": not at its place ", c->runIndex_, " in the running list")) {
    // If the search fails, this equals the list size and no hole is made or counted.
    at = static_cast<std::size_t>(std::find(running_.begin(), running_.end(), c) - running_.begin());
  }
  if (at < running_.size()) {
    running_[at] = nullptr;
    ++runningHoles_;
  }
  c->runIndex_ = -1;
  guarded(c, "onDisable", [c] { c->onDisable(); });
  // Stopped after onDisable, so routines and calls which that hook schedules end as well.
  routines_.stopOwner(*c);
  invokes_.cancelOwner(*c);
}

void World::compactRunning() {
  if (runningHoles_ == 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < running_.size(); ++i) {
    Component* c = running_[i];
    if (!c) continue;
    // Order is kept and each index rewritten: A, null, B, null, C becomes A, B, C with indices 0,
    // 1 and 2.
    c->runIndex_ = static_cast<std::int32_t>(out);
    running_[out++] = c;
  }
  running_.resize(out);
  runningHoles_ = 0;
}

std::size_t World::runningComponentCount() const { return running_.size() - runningHoles_; }

// ---- objects ---------------------------------------------------------------

void World::addRoot(GameObject* root) { roots_.push_back(root); }

void World::removeRoot(GameObject* root) {
  // A root may be in either list; taking it out of one it is not in changes nothing.
  roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
  persistent_.erase(std::remove(persistent_.begin(), persistent_.end(), root), persistent_.end());
}

GameObject* World::createObject(const std::string& name) { return adopt(std::make_unique<GameObject>(name)); }

GameObject* World::adopt(std::unique_ptr<GameObject> root, GameObject* parent) {
  // From here the tree owns the object, and destroyNow frees it.
  GameObject* go = root.release();
  if (parent) {
    go->transform_.parent_ = parent->transform();
    parent->transform_.children_.push_back(&go->transform_);
    // A world matrix cached before the link was computed without this parent.
    go->transform_.markDirty();
  } else {
    addRoot(go);
  }
  // The parent's world wins over the one adopt was called on, so a tree does not span two worlds.
  World* w = parent && parent->world_ ? parent->world_ : this;
  // Must come before activation, so that the hooks find their world set throughout the tree.
  setWorldRecursive(go, w);
  if (go->activeInHierarchy()) w->activateTree(go);
  return go;
}

GameObject* World::instantiate(const GameObject* original, GameObject* parent) {
  if (!original) {
    Log::error("CORE", "instantiate: the template is missing");
    return nullptr;
  }
  std::unique_ptr<GameObject> copy = ObjectCloner::clone(*original);
  copy->setName(original->name() + "(Clone)");
  return adopt(std::move(copy), parent);
}

GameObject* World::instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
  if (!original) {
    Log::error("CORE", "instantiate: the template is missing");
    return nullptr;
  }
  std::unique_ptr<GameObject> copy = ObjectCloner::clone(*original);
  copy->setName(original->name() + "(Clone)");
  // Place before activation so that awake and onEnable already see the pose.
  Transform* t = copy->transform();
  // The copy is not linked to its parent until adopt, so its world setters would treat it as a
  // root. The world pose is therefore converted to the parent's space by hand.
  if (parent) {
    t->setLocalPosition(parent->transform()->inverseTransformPoint(position));
    t->setLocalRotation(glm::inverse(parent->transform()->rotation()) * rotation);
  } else {
    t->setLocalPosition(position);
    t->setLocalRotation(rotation);
  }
  return adopt(std::move(copy), parent);
}

void World::destroy(GameObject* object, float delay) {
  if (!object) return;
  double at = time_.time + (delay > 0 && std::isfinite(delay) ? delay : 0.0);
  // Keeps activateTree from waking the object while it waits for the end of the frame. A delayed
  // destroy leaves it usable until then.
  if (delay <= 0) object->destroyPending_ = true;
  pendingDestroy_.push_back({object->handle(), false, at});
}

void World::destroy(Component* component, float delay) {
  if (!component) return;
  double at = time_.time + (delay > 0 && std::isfinite(delay) ? delay : 0.0);
  pendingDestroy_.push_back({component->handle(), true, at});
}

void World::processDestroys() {
  if (pendingDestroy_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  // Requested at time 10 with a delay of 0.5, a destroy falls due in the first frame whose time
  // reaches 10.5.
  for (const PendingDestroy& p : pendingDestroy_) (p.at <= time_.time ? due : later).push_back(p);
  // The queue is replaced before any hook runs, so destroys requested by those hooks wait for the
  // next frame and do not disturb this walk.
  pendingDestroy_.swap(later);
  for (const PendingDestroy& p : due) {
    Object* o = HandleTable::instance().get(p.target);
    // Already gone, by an earlier request or together with its object.
    if (!o) continue;
    if (p.isComponent) {
      destroyNow(static_cast<Component*>(o));
    } else {
      destroyNow(static_cast<GameObject*>(o));
    }
  }
}

void World::destroyNow(Component* c) {
  if (c->destroyed_) return;
  if (c->running_) disableComponent(c);
  // Set before onDestroy, so that hook can neither enable the component again nor destroy it a
  // second time.
  c->destroyed_ = true;
  // Needed for a component that was not running, which disableComponent has not handled.
  routines_.stopOwner(*c);
  invokes_.cancelOwner(*c);
  if (c->awoken_) guarded(c, "onDestroy", [c] { c->onDestroy(); });
  GameObject* owner = c->owner_;
  auto& list = owner->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& own) { return own.get() == c; });
  if (!FW_ASSERT(it != list.end(), c->describePath(), ": destroyed but not among its object's components")) return;
  // Frees the component; c must not be used after this.
  list.erase(it);
}

void World::destroyNow(GameObject* object) {
  HandleId id = object->handle();
  object->destroyPending_ = true;
  // The whole tree gets its onDisable calls before the first onDestroy, so the objects are all
  // still in place while they shut down.
  if (object->activeInHierarchy() && object->world_) deactivateTree(object);
  // onDestroy for every woken component below, then free the tree.
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (c->running_) disableComponent(c);
      c->destroyed_ = true;
      routines_.stopOwner(*c);
      invokes_.cancelOwner(*c);
      if (c->awoken_) guarded(c, "onDestroy", [c] { c->onDestroy(); });
    }
    // Read after this object's hooks, so children they added are destroyed too.
    for (Transform* child : o->transform_.children()) stack.push_back(child->gameObject());
  }
  if (!HandleTable::instance().get(id)) return;  // a hook destroyed it already
  if (!object->transform_.parent()) removeRoot(object);
  delete object;
}

void World::dontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object->transform()->root()->gameObject();
  if (root != object)
    Log::warn("CORE", str(object->path(), ": only root objects survive scene loads; keeping its root"));
  if (root->world_ != this) return;
  if (std::find(persistent_.begin(), persistent_.end(), root) != persistent_.end()) return;
  // A root belongs to just one of the two lists. replaceScene clears only roots_, which is how
  // this one survives, and the destructor walks both, so it must not be in each.
  roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
  persistent_.push_back(root);
}

bool World::isPersistentRoot(const GameObject* object) const {
  return std::find(persistent_.begin(), persistent_.end(), object) != persistent_.end();
}

void World::replaceScene(std::vector<std::unique_ptr<GameObject>> roots) {
  std::vector<GameObject*> old = roots_;
  for (GameObject* root : old) {
    if (HandleTable::instance().get(root->handle()) == root) destroyNow(root);
  }
  roots_.clear();
  std::vector<GameObject*> added;
  for (auto& r : roots) {
    GameObject* go = r.release();
    // Every new root is listed and given its world before any is activated, so an awake in the
    // first can already find objects in the last.
    roots_.push_back(go);
    setWorldRecursive(go, this);
    added.push_back(go);
  }
  for (GameObject* go : added) {
    if (HandleTable::instance().get(go->handle()) == go && go->activeInHierarchy()) activateTree(go);
  }
}

// ---- finding -----------------------------------------------------------------

namespace {
void visitTree(GameObject& o, const std::function<void(GameObject&)>& visit, bool includeInactive) {
  // Testing the object's own flag is enough, because the walk starts at the roots and has passed
  // every ancestor. An inactive object hides its whole subtree.
  if (!includeInactive && !o.activeSelf()) return;
  visit(o);
  // Copied after the visit: children the visitor adds to this object are visited, and later
  // changes to the list do not break the loop.
  std::vector<Transform*> children = o.transform()->children();
  for (Transform* c : children) visitTree(*c->gameObject(), visit, includeInactive);
}
}  // namespace

void World::forEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive) const {
  std::vector<GameObject*> roots = roots_;
  roots.insert(roots.end(), persistent_.begin(), persistent_.end());
  for (GameObject* r : roots) visitTree(*r, visit, includeInactive);
}

namespace {
// Depth first like visitTree, stopping at the first match; the predicate
// only reads, so the children are walked in place.
GameObject* findInTree(GameObject& o, const std::function<bool(GameObject&)>& match, bool includeInactive) {
  if (!includeInactive && !o.activeSelf()) return nullptr;
  if (match(o)) return &o;
  const Transform* t = o.transform();
  for (int i = 0; i < t->childCount(); ++i) {
    if (GameObject* found = findInTree(*t->child(i)->gameObject(), match, includeInactive)) return found;
  }
  return nullptr;
}
}  // namespace

GameObject* World::findFirstObject(const std::function<bool(GameObject&)>& match, bool includeInactive) const {
  // Scene roots are searched first, so a scene object wins over a persistent one that also
  // matches. The lists are walked in place, so the predicate must not add or remove roots.
  for (const std::vector<GameObject*>* list : {&roots_, &persistent_}) {
    for (GameObject* r : *list) {
      if (GameObject* found = findInTree(*r, match, includeInactive)) return found;
    }
  }
  return nullptr;
}

GameObject* World::findObject(std::string_view nameOrPath) const {
  std::size_t slash = nameOrPath.find('/');
  std::string_view first = nameOrPath.substr(0, slash);
  // For "A/B/C" the first name is "A" and the rest "B/C". The first name may match at any depth,
  // not only at a root. "A/" leaves the rest empty and finds A itself.
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
  GameObject* found = nullptr;
  findFirstObject([&](GameObject& o) {
    if (o.name() != first) return false;
    if (rest.empty()) {
      found = &o;
      return true;
    }
    Transform* t = o.transform()->find(rest);
    // Transform::find also goes through inactive children, so the result is tested here. If the
    // path fails below this object, the search goes on to the next one with the same first name.
    if (t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
    return found != nullptr;
  });
  return found;
}

GameObject* World::findWithTag(std::string_view tag) const {
  return findFirstObject([&](GameObject& o) { return o.compareTag(tag); });
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  // Results come in visiting order: parents before their children, and scene objects before
  // persistent ones.
  forEachObject([&](GameObject& o) {
    if (o.compareTag(tag)) out.push_back(&o);
  });
  return out;
}

// ---- shorthands --------------------------------------------------------------

namespace {
World& requireWorld() {
  World* w = World::current();
  // instantiate throws when there is no world, since null already stands for a missing template.
  // The destroy functions below do nothing in that case.
  if (!w) throw ConfigurationError("no running world");
  return *w;
}
}  // namespace

GameObject* instantiate(const GameObject* original, GameObject* parent) {
  return requireWorld().instantiate(original, parent);
}
GameObject* instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
  return requireWorld().instantiate(original, position, rotation, parent);
}
void destroy(GameObject* object, float delay) {
  // The request goes to the current world's queue, and so by its clock, whichever world the object
  // is in.
  if (World* w = World::current()) w->destroy(object, delay);
}
void destroy(Component* component, float delay) {
  if (World* w = World::current()) w->destroy(component, delay);
}
void dontDestroyOnLoad(GameObject* object) {
  if (World* w = World::current()) w->dontDestroyOnLoad(object);
}

}  // namespace fw
