/*
 * Drives each frame: time advances, due start() calls and physics steps run, hooks process events,
 * updates and routines follow, then drawing, removals and scene loading. destroy() only marks and
 * queues a tree; endOfFrame() runs its callbacks, purges the component lists and then frees it, in
 * that order because the lists hold raw pointers. Loops that call components go by index, since a
 * callback may append to the list being walked. The lock counter shows that callbacks may be on
 * the stack, and clear(), runFrame() and flushSceneLoad() do nothing then.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_registry.h"

namespace kart {

namespace {

// Shared by every world, so that a generation never repeats, even in a new world at an old
// one's address.
std::atomic<std::uint64_t> lastComponentGeneration{0};

}  // namespace

World::World() : componentGeneration_(++lastComponentGeneration) {}

World::~World() {
  // Coroutine frames go before the scene tree, because their locals may still refer to the
  // components that clear() frees.
  for (auto& slot : routines_)
    if (slot.handle) slot.handle.destroy();
  routines_.clear();
  clear();
}

void World::clear() {
  KART_ASSERT(locked_ == 0, "World::clear() from inside a component callback");
  if (locked_ != 0) return;  // a release build leaves the tree alone rather than free the caller
  CallbackLock lock(*this);
  // Components see onDisable/onDestroy as on a scene unload.
  std::vector<Ref<SceneObject>> all;
  // Collected up front because removeTrees() erases from roots_ as it goes. Kept roots are
  // included here, unlike in a scene change.
  for (auto& r : roots_) all.emplace_back(r.get());
  removeTrees(all);
  removals_.clear();
  keptRoots_.clear();
}

void World::addHooks(FrameHooks* hooks) { hooks_.push_back(hooks); }

void World::removeHooks(FrameHooks* hooks) { std::erase(hooks_, hooks); }

Store& World::store() const {
  if (!store_) {
    KART_ASSERT(false, "no saved-data store configured");
    std::abort();  // there is no store to hand back: here a release build stops too
  }
  return *store_;
}

// ---------------------------------------------------------------- frame loop

void World::runFrame(double unscaledSeconds) {
  KART_ASSERT(locked_ == 0, "World::runFrame() from inside a component callback");
  if (locked_ != 0) return;
  CallbackLock lock(*this);
  // A negative frame time counts as zero, so the clocks do not run backwards.
  if (unscaledSeconds < 0) unscaledSeconds = 0;
  ++time_.frame;
  std::int64_t unscaled = secondsToMicros(unscaledSeconds);
  // Rounded once to whole microseconds, so deltaTime, game time and the physics accumulator
  // advance by the same amount: 16667 at time scale 0.5 gives 8334. While suspended the amount is
  // 0.
  std::int64_t scaled = suspended_ ? 0 : std::llround(static_cast<double>(unscaled) * time_.timeScale);
  time_.unscaledDeltaTime = unscaledSeconds;
  time_.unscaledMicros += unscaled;
  time_.deltaTime = static_cast<double>(scaled) * 1e-6;
  time_.gameMicros += scaled;
  time_.accumulatorMicros += scaled;

  // Objects that came alive at the end of the last frame get start() before their first step.
  runStarts();
  int steps = 0;
  // A step takes 20000 microseconds. With an empty accumulator, a frame of 50000 runs two steps
  // and leaves 10000 for the next frame.
  while (time_.accumulatorMicros >= Time::kPhysicsStepMicros) {
    time_.accumulatorMicros -= Time::kPhysicsStepMicros;
    // Past the limit time is still taken off but not simulated: a frame of one second holds 50
    // steps, of which 25 run and 25 are dropped.
    if (++steps > Time::kMaxPhysicsStepsPerFrame) continue;
    physicsStep();
  }

  for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->processEvents(*this);

  // Suspension stops updates and routines, while the hooks still process events and draw.
  if (!suspended_) {
    // Components created during physics or event handling get start() before their first update().
    runStarts();
    runUpdates(false);
    // Routines resume between the two update passes, so lateUpdate() sees the results of both
    // update() and the routines.
    resumeRoutines();
    runUpdates(true);
  }
  for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->draw(*this);
  endOfFrame();
}

// While inPhysicsStep is set, Time::dt() gives the step length instead of the frame time.
// Components go before the hooks, so the hooks' step sees what fixedUpdate() has just changed.
void World::physicsStep() {
  time_.inPhysicsStep = true;
  for (std::size_t i = 0; i < fixedList_.size(); ++i) {
    Component* c = fixedList_[i];
    if (!c->wantsFixedUpdate_ || c->destroyed_ || !c->started_ || !c->isActiveAndEnabled()) continue;
    c->fixedUpdate();
    // The flag was cleared during the call; the entry itself stays until compactLists(), because
    // erasing it here would shift the list under this loop.
    if (!c->wantsFixedUpdate_) listsDirty_ = true;
  }
  for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->physicsStep(*this, Time::kPhysicsStep);
  ++time_.physicsSteps;
  time_.inPhysicsStep = false;
}

void World::runStarts() {
  // Those left waiting were inactive or disabled; only an activation can change that.
  if (pendingStart_.empty() || !startsDue_) return;
  // Cleared before the loop, so that an activation made by a start() sets it again for the next
  // pass.
  startsDue_ = false;
  // Components created by a start() join this pass.
  std::vector<Component*> keep;
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->destroyed_ || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      keep.push_back(c);
      continue;
    }
    c->started_ = true;
    c->start();
  }
  pendingStart_ = std::move(keep);
}

// Runs one pass in order of registration. A component registered during the pass is reached too,
// but skipped because its start() has not run yet.
void World::runUpdates(bool late) {
  std::vector<Component*>& list = late ? lateList_ : updateList_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (c->destroyed_ || !c->started_ || !c->isActiveAndEnabled()) continue;
    if (late) {
      if (!c->wantsLateUpdate_) continue;
      c->lateUpdate();
      if (!c->wantsLateUpdate_) listsDirty_ = true;
    } else {
      if (!c->wantsUpdate_) continue;
      c->update();
      if (!c->wantsUpdate_) listsDirty_ = true;
    }
  }
}

// ---------------------------------------------------------------- routines

RoutineId World::startRoutine(Component& owner, Routine routine) {
  // Takes the frame out of the Routine, whose destructor would otherwise destroy it on return.
  Routine::Handle h = routine.release();
  // An empty Routine gives id 0, which isRoutineRunning() reports as not running.
  if (!h) return 0;
  // The awaitables read the clock through the promise, so this must precede the first resume.
  h.promise().world = this;
  RoutineId id = nextRoutineId_++;
  // The slot exists, marked as running, before the first step. A stop call from inside the routine
  // then finds it and only marks it, instead of destroying the frame that is executing.
  routines_.push_back({h, &owner, id, false, true});
  // Slots are erased at the end of resumeRoutines(), after that frame's steps, so the index still
  // fits after the resume.
  std::size_t index = routines_.size() - 1;
  h.resume();
  // The first step may have started further routines; the vector may have moved.
  RoutineSlot& slot = routines_[index];
  slot.running = false;
  // Finished in its first step, or stopped from within it. The frame is no longer executing and
  // can go; the emptied slot is erased by resumeRoutines().
  if (h.done() || slot.stopped) {
    h.destroy();
    slot.handle = {};
  }
  return id;
}

// Takes effect only when the given component owns the routine; an unknown id does nothing. A
// suspended frame is destroyed at once, a running one is marked and destroyed by the code that
// resumed it.
void World::stopRoutine(const Component& owner, RoutineId id) {
  for (auto& slot : routines_) {
    if (slot.id != id || slot.owner != &owner || !slot.handle) continue;
    slot.stopped = true;
    if (!slot.running) {
      slot.handle.destroy();
      slot.handle = {};
    }
    return;
  }
}

// Emptied slots stay in the vector, since a caller further up may be going through it by index.
void World::stopAllRoutines(const Component& owner) {
  for (auto& slot : routines_) {
    if (slot.owner != &owner || !slot.handle) continue;
    slot.stopped = true;
    if (!slot.running) {
      slot.handle.destroy();
      slot.handle = {};
    }
  }
}

// A stopped routine counts as ended even while its last step is still executing.
bool World::isRoutineRunning(RoutineId id) const {
  if (id == 0) return false;
  for (const auto& slot : routines_)
    if (slot.id == id) return slot.handle && !slot.stopped;
  return false;
}

std::size_t World::runningRoutines() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return s.handle && !s.stopped; }));
}

void World::resumeRoutines() {
  const std::size_t count = routines_.size();  // routines started now wait for a later frame
  for (std::size_t i = 0; i < count; ++i) {
    Routine::Handle h = routines_[i].handle;
    if (!h || routines_[i].stopped) continue;
    auto& p = h.promise();
    // A wait begun in frame 7 has earliestFrame 8, so a routine that update() started in this
    // frame is passed over, even with a wait of 0 seconds.
    if (time_.frame < p.earliestFrame) continue;
    bool ready = false;
    switch (p.wait) {
      case Routine::Wait::Frame: ready = true; break;
      // A wait of 0.2 s begun at game time 1000000 ends in the first later frame that has reached
      // 1200000.
      case Routine::Wait::Time: ready = time_.gameMicros >= p.wakeMicros; break;
      // An empty condition counts as met.
      case Routine::Wait::Until: ready = !p.until || p.until(); break;
      case Routine::Wait::None: ready = true; break;
    }
    // The condition may have stopped this routine.
    if (!ready || routines_[i].stopped || !routines_[i].handle) continue;
    p.wait = Routine::Wait::None;
    // Releases the condition and its captures before the routine goes on.
    p.until = nullptr;
    routines_[i].running = true;
    h.resume();
    // Looked up afresh, because the step may have started routines and moved the vector.
    RoutineSlot& slot = routines_[i];
    slot.running = false;
    if (h.done() || slot.stopped) {
      h.destroy();
      slot.handle = {};
    }
  }
  std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

// ---------------------------------------------------------------- objects

void World::registerComponent(Component& c) {
  // An awake() that adds a component to its own object registers it through attach(), and the loop
  // in enter() then meets it again; this check keeps it from being listed and woken twice.
  if (c.awoken_) return;
  c.awoken_ = true;
  componentGeneration_ = ++lastComponentGeneration;
  components_.push_back(&c);
  // Each component starts out in all the lists; compactLists() later drops it from those whose
  // flag it has cleared.
  updateList_.push_back(&c);
  fixedList_.push_back(&c);
  lateList_.push_back(&c);
  pendingStart_.push_back(&c);
  startsDue_ = true;
  c.awake();
}

// enabledCalled_ pairs the callbacks: onEnable() does not repeat until componentDeactivated() has
// run, and onDisable() comes only after an onEnable(). startsDue_ is set before the checks,
// because the component may still be waiting for its start().
void World::componentActivated(Component& c) {
  startsDue_ = true;
  if (c.enabledCalled_ || c.destroyed_ || !c.awoken_ || !c.isActiveAndEnabled()) return;
  c.enabledCalled_ = true;
  c.onEnable();
}

void World::componentDeactivated(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.onDisable();
}

SceneObject& World::add(std::unique_ptr<SceneObject> root) {
  CallbackLock lock(*this);
  SceneObject& r = *root;
  r.parent_ = nullptr;
  // Listed before enter(), so that find() called from an awake() can already see the new tree.
  roots_.push_back(std::move(root));
  r.refreshActive(true, false);
  r.enter(*this);
  return r;
}

SceneObject& World::instantiate(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent) {
  auto root = std::make_unique<SceneObject>("Template");
  if (tmpl) tmpl(*root);
  // Set after the template has run, so the given pose replaces the root's own, while the scale the
  // template chose stays.
  root->transform().setPosition(position);
  root->transform().setRotation(rotation);
  if (parent) {
    // Keep the world pose given above under the new parent.
    Transform& pt = parent->transform();
    // Under an unrotated parent at x = 10 with scale 2, a wanted x of 14 becomes a local x of 2,
    // as 10 + 2 * 2 = 14.
    Vec3 local = pt.inverseTransformPoint(position);
    Quat localRot = glm::inverse(pt.rotation()) * rotation;
    root->transform().setLocalPosition(local);
    root->transform().setLocalRotation(localRot);
    // The pose must be final by now, since adoptChild() runs awake() and onEnable() when the
    // parent is in the world.
    return parent->adoptChild(std::move(root));
  }
  return add(std::move(root));
}

void World::destroy(SceneObject& object, double delaySeconds) {
  if (object.removed_) return;
  // The delay counts game time, so 0.5 s at time scale 0.5 takes one real second. The entry holds
  // a Ref, and a target that is gone before then is skipped.
  if (delaySeconds > 0) {
    delayedRemovals_.push_back({time_.gameMicros + secondsToMicros(delaySeconds), Ref<SceneObject>(&object)});
    return;
  }
  // Marking the whole tree at once stops contacts and pointer events to it, and makes a further
  // destroy() of the object or a descendant return early.
  object.forEachInTree([](SceneObject& o) { o.removed_ = true; });
  removals_.emplace_back(&object);
}

// An inactive object hides its whole subtree from the search; a match on the object itself comes
// before its children.
SceneObject* World::findActive(SceneObject& o, const std::string& name) {
  if (!o.activeInHierarchy_) return nullptr;
  if (o.name_ == name) return &o;
  for (auto& c : o.children_)
    if (SceneObject* hit = findActive(*c, name)) return hit;
  return nullptr;
}

SceneObject* World::find(const std::string& name) const {
  for (auto& r : roots_)
    if (SceneObject* hit = findActive(*r, name)) return hit;
  return nullptr;
}

// The mark is kept on the root, so asking about a descendant gives the answer for its whole tree.
bool World::keptAcrossLoads(const SceneObject& object) const {
  const SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  return keptRoots_.count(const_cast<SceneObject*>(root)) > 0;
}

void World::keepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  keptRoots_.insert(root);
}

// Runs the removal callbacks but frees nothing; that is left to detach(). Components already
// destroyed are passed over, so a child queued on its own and again as part of its parent gets
// onDestroy() once.
void World::destroyTree(SceneObject& object) {
  // Children before parents, so a parent's onDestroy still sees valid children state.
  std::vector<SceneObject*> order;
  object.forEachInTree([&](SceneObject& o) { order.push_back(&o); });
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject& o = **it;
    // Trees from a scene unload or clear() arrive without a destroy() call, so the mark is set
    // here as well.
    o.removed_ = true;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.destroyed_) continue;
      componentDeactivated(c);
      stopAllRoutines(c);
      // Set before onDestroy(), so that componentActivated() cannot enable the component again
      // from there.
      c.destroyed_ = true;
      // A component that never had its awake() gets no onDestroy() either.
      if (c.awoken_) c.onDestroy();
      stopAllRoutines(c);  // onDestroy must not leave routines behind
    }
  }
  componentGeneration_ = ++lastComponentGeneration;
  listsDirty_ = true;
}

// Erasing the owning pointer frees the object with its subtree, so the reference is dead
// afterwards. The raw pointer in keptRoots_ has to go first.
void World::detach(SceneObject& object) {
  keptRoots_.erase(&object);
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  std::erase_if(siblings, [&](const std::unique_ptr<SceneObject>& c) { return c.get() == &object; });
}

// Callbacks for all the trees come first, then the list purge, then the freeing. The Refs are
// tested again in the last pass, because freeing a parent may already have taken a later entry
// with it.
void World::removeTrees(const std::vector<Ref<SceneObject>>& objects) {
  for (auto& ref : objects)
    if (SceneObject* o = ref.get()) destroyTree(*o);
  // The lists must forget the components before their memory goes.
  compactLists();
  for (auto& ref : objects)
    if (SceneObject* o = ref.get()) detach(*o);
}

// Erasing shifts entries, so this must not run while one of these lists is being walked; the
// update loops set listsDirty_ instead.
void World::compactLists() {
  auto gone = [](Component* c) { return c->destroyed_; };
  std::erase_if(components_, gone);
  std::erase_if(updateList_, [](Component* c) { return c->destroyed_ || !c->wantsUpdate_; });
  std::erase_if(fixedList_, [](Component* c) { return c->destroyed_ || !c->wantsFixedUpdate_; });
  std::erase_if(lateList_, [](Component* c) { return c->destroyed_ || !c->wantsLateUpdate_; });
  std::erase_if(pendingStart_, [](Component* c) { return c == nullptr || c->destroyed_; });
  listsDirty_ = false;
}

void World::endOfFrame() {
  // The index stays put after an erase, because the next entry has moved into its place.
  for (std::size_t i = 0; i < delayedRemovals_.size();) {
    if (time_.gameMicros >= delayedRemovals_[i].atMicros) {
      if (SceneObject* o = delayedRemovals_[i].object.get()) destroy(*o);
      delayedRemovals_.erase(delayedRemovals_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // onDestroy may queue further removals; they are carried out in the same pass.
  while (!removals_.empty()) {
    // Taken out first, so that onDestroy() can queue into removals_ while this batch is being
    // worked through.
    std::vector<Ref<SceneObject>> batch = std::move(removals_);
    removals_.clear();
    removeTrees(batch);
  }
  if (listsDirty_) compactLists();
  // Loading goes last, after the frame's updates, routines and removals have finished.
  if (load_) advanceLoad();
}

// ---------------------------------------------------------------- delivery

template <class Fn>
void World::deliver(SceneObject& receiver, Fn&& fn, bool toDisabled) {
  // An object that is marked removed, inactive, detached or in another world gets nothing.
  if (receiver.removed_ || !receiver.activeInHierarchy_ || receiver.world_ != this) return;
  CallbackLock lock(*this);
  Ref<SceneObject> alive(&receiver);
  for (std::size_t i = 0; i < receiver.components_.size(); ++i) {
    // Tested before each component, since the callback before it may have ended the receiver's
    // life.
    if (!alive) return;
    Component& c = *receiver.components_[i];
    // Trigger and collision calls pass true and reach disabled components too; pointer calls reach
    // only enabled ones.
    if (c.destroyed_ || (!toDisabled && !c.enabled_)) continue;
    fn(c);
  }
}

void World::deliverTriggerEnter(SceneObject& r, Collider& other) {
  deliver(r, [&](Component& c) { c.onTriggerEnter(other); }, true);
}
void World::deliverTriggerExit(SceneObject& r, Collider& other) {
  deliver(r, [&](Component& c) { c.onTriggerExit(other); }, true);
}
void World::deliverCollision(SceneObject& r, const Collision& col) {
  deliver(r, [&](Component& c) { c.onCollisionEnter(col); }, true);
}
void World::deliverPointerDown(SceneObject& t, const PointerEvent& e) {
  // An observer that answers false withholds the event from every component of the target.
  if (inputObserver_ && !inputObserver_->allowInput(InputObserver::Kind::PointerDown, &t, e, false)) return;
  deliver(t, [&](Component& c) { c.onPointerDown(e); }, false);
}
void World::deliverPointerUp(SceneObject& t, const PointerEvent& e) {
  if (inputObserver_ && !inputObserver_->allowInput(InputObserver::Kind::PointerUp, &t, e, false)) return;
  deliver(t, [&](Component& c) { c.onPointerUp(e); }, false);
}
void World::deliverDrag(SceneObject& t, const PointerEvent& e) {
  if (inputObserver_ && !inputObserver_->allowInput(InputObserver::Kind::Drag, &t, e, false)) return;
  deliver(t, [&](Component& c) { c.onDrag(e); }, false);
}

void World::setApplicationFocus(bool focused) {
  if (focused_ == focused) return;
  // A refusal leaves focused_ as it was, so a repeated call with the same value is put to the
  // observer again.
  if (inputObserver_ && !inputObserver_->allowInput(InputObserver::Kind::Focus, nullptr, PointerEvent{}, focused)) return;
  CallbackLock lock(*this);
  focused_ = focused;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c->destroyed_ && c->isActiveAndEnabled()) c->onApplicationFocus(focused);
  }
}

// ---------------------------------------------------------------- scenes

bool World::queueLoad(int buildIndex, bool async) {
  const SceneRecipe* recipe = registry_ ? registry_->find(buildIndex) : nullptr;
  if (!recipe) {
    logLine("scenes", "no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  // A later request replaces one that is still pending.
  load_ = std::make_unique<PendingLoad>();
  load_->buildIndex = buildIndex;
  // Only an asynchronous load has a progress object; advanceLoad() takes its absence to mean that
  // all stages run in one go.
  if (async) {
    load_->progress = std::make_shared<SceneLoad>();
    load_->progress->buildIndex = buildIndex;
  }
  return true;
}

bool World::loadScene(int buildIndex) { return queueLoad(buildIndex, false); }

bool World::loadScene(const std::string& name) {
  int index = registry_ ? registry_->indexOf(name) : -1;
  if (index < 0) {
    logLine("scenes", "no scene named " + name);
    return false;
  }
  return loadScene(index);
}

std::shared_ptr<const SceneLoad> World::loadSceneAsync(int buildIndex) {
  if (!queueLoad(buildIndex, true)) {
    auto failed = std::make_shared<SceneLoad>();
    // A failed request counts as done, so a caller waiting for that flag is not held up.
    failed->done = true;
    return failed;
  }
  return load_->progress;
}

std::shared_ptr<const SceneLoad> World::loadSceneAsync(const std::string& name) {
  int index = registry_ ? registry_->indexOf(name) : -1;
  if (index < 0) logLine("scenes", "no scene named " + name);
  return loadSceneAsync(index);
}

// Runs all remaining stages of an asynchronous load at once, and also completes a load that a
// callback queues on the way.
void World::flushSceneLoad() {
  KART_ASSERT(locked_ == 0, "World::flushSceneLoad() from inside a component callback");
  if (locked_ != 0) return;  // a release build leaves the load for the end of the frame
  CallbackLock lock(*this);
  while (load_) advanceLoad();
}

void World::advanceLoad() {
  const SceneRecipe* recipe = registry_->find(load_->buildIndex);
  std::size_t total = recipe->stages.size();
  SceneBuild build(*this, load_->staged);
  if (!load_->progress) {
    for (auto& stage : recipe->stages) stage(build);
    activateLoad();
    return;
  }
  // One stage per call: a scene of four stages reports 0.25, 0.5, 0.75 and 1, and goes live in the
  // call that runs the last.
  if (load_->nextStage < total) recipe->stages[load_->nextStage++](build);
  // A recipe without stages counts as complete, which avoids dividing zero by zero.
  load_->progress->progress = total == 0 ? 1.0f : static_cast<float>(load_->nextStage) / static_cast<float>(total);
  if (load_->nextStage >= total) activateLoad();
}

void World::activateLoad() {
  // Moved out of load_ first, so that a callback below can queue another scene without touching
  // this one.
  std::unique_ptr<PendingLoad> load = std::move(load_);
  const SceneRecipe* recipe = registry_->find(load->buildIndex);
  // Unload: every root not marked to survive goes, with its callbacks.
  std::vector<Ref<SceneObject>> unload;
  for (auto& r : roots_)
    if (!keptRoots_.count(r.get())) unload.emplace_back(r.get());
  removeTrees(unload);
  removals_.clear();
  activeScene_ = load->buildIndex;
  activeSceneName_ = recipe ? recipe->name : std::string();
  // Hooks are told once the old trees are gone and before the first awake() of the new scene.
  for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->sceneActivating(*this, load->buildIndex);
  // Roots come alive one by one in build order, so the first root's awake() and onEnable() calls
  // are over before the second root's begin.
  for (auto& root : load->staged) add(std::move(root));
  if (load->progress) {
    // Reported only after the roots are live, so a caller that sees done finds the new scene in
    // place.
    load->progress->progress = 1;
    load->progress->done = true;
  }
}

}  // namespace kart
