#pragma once
// The world: the live scene tree, the frame loop and the timed routines.
//
// Calling order of one frame (runFrame):
//   1. Time: unscaled frame time is added; scaled time (x timeScale) is added to game time and to
//      the physics accumulator.
//   2. Start pass: start() of every active component created since the last frame's step 5
//      (at the end of the last frame, by a scene load, or between frames), so that a component's
//      start() always comes before its first fixedUpdate().
//   3. Physics steps that are due, Time::kPhysicsStep (0.02 s) of scaled time each, at most
//      Time::kMaxPhysicsStepsPerFrame (25) per frame: after a stall the time beyond the cap is
//      dropped, not caught up. Per step: fixedUpdate() of every active component, then each
//      FrameHooks::physicsStep (world step, then the step's trigger enter/exit and collision
//      events, delivered after the step, never from inside the engine; contacts that a line
//      test ends wait for the next step). Time scale 0 runs no step.
//   4. Events: FrameHooks::processEvents (input, UI and pointer routing, web polls).
//   5. start() of every active component that has not had it yet (also those created in 3-4).
//   6. update() of every active, enabled, started component, in creation order.
//   7. Timed routines whose wait has ended resume, in the order they were started.
//   8. lateUpdate().
//   9. FrameHooks::draw.
//  10. End of frame: queued removals take effect (onDisable, onDestroy, routines destroyed),
//      then a pending scene load is carried out or an asynchronous one advances by one stage.
//      Carrying one out: the old scene's objects go, FrameHooks::sceneActivating, then the new
//      scene's objects come alive.
//
// Creation: handing an object tree to the world (scene build, instantiate, createChild on a live
// object) runs awake() and, if the object is active, onEnable() of each component at once,
// parents first. start() follows in step 2 or 5 of the same or the next frame, before update().
// Contacts and pointer events go to the components of active objects that are not queued for
// removal. Changes to the tree made from callbacks are safe: removal is queued; objects created
// during a loop join the loops from the next pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/device.h"
#include "platform/core/input_state.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace kart {

class Store;
class World;
class SceneRegistry;

// Backends plug into the frame loop through these hooks (see the calling order above).
class FrameHooks {
 public:
  virtual ~FrameHooks() = default;
  virtual void physicsStep(World& /*world*/, double /*dt*/) {}
  virtual void processEvents(World& /*world*/) {}
  virtual void draw(World& /*world*/) {}
  // A scene load is carried out: the old scene is gone and the new one's objects are about to
  // come alive (before their awake()).
  virtual void sceneActivating(World& /*world*/, int /*buildIndex*/) {}
};

// Sees the input that reaches the scenes from outside (pointer events, button clicks, focus
// changes) before it is delivered; false drops it. A recorder keeps a race's input this way, and
// a replay keeps live input out of the race it plays back.
class InputObserver {
 public:
  enum class Kind { PointerDown, PointerUp, Drag, Click, Focus };
  virtual ~InputObserver() = default;
  // `target` is null and `event` empty for Focus; `focused` is set for Focus only.
  virtual bool allowInput(Kind kind, SceneObject* target, const PointerEvent& event, bool focused) = 0;
};

// Progress of an asynchronous scene load.
struct SceneLoad {
  float progress = 0;  // 0 to 1
  bool done = false;
  int buildIndex = -1;
};

class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // --- Frame loop
  // One frame, in the order above; never from a callback (asserted).
  void runFrame(double unscaledSeconds);
  const Time& time() const { return time_; }
  void setTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  double timeScale() const { return time_.timeScale; }
  void addHooks(FrameHooks* hooks);
  void removeHooks(FrameHooks* hooks);
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_ || device_->quitRequested; }

  // --- Objects
  // Brings a detached tree into the world as a root (awake/onEnable at once).
  SceneObject& add(std::unique_ptr<SceneObject> root);
  SceneObject& createObject(std::string name) { return add(std::make_unique<SceneObject>(std::move(name))); }
  // Copies a template at a position and rotation, optionally under a parent.
  SceneObject& instantiate(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
  // Queues removal at the end of this frame, or after `delaySeconds` of game time.
  void destroy(SceneObject& object, double delaySeconds = 0);
  // The first active object with this name, depth first over the roots, or nullptr. An object
  // queued for removal is still found until the end of the frame.
  SceneObject* find(const std::string& name) const;
  // Keeps a root object alive across scene loads.
  void keepAcrossLoads(SceneObject& root);
  // Whether the object's root is kept across scene loads (an advert's screen, a driver).
  bool keptAcrossLoads(const SceneObject& object) const;
  std::size_t rootCount() const { return roots_.size(); }
  // Removes every object now, survivors included, with their callbacks; for shutting down
  // while the services the components use still exist. Never from a callback (asserted).
  void clear();
  SceneObject& root(std::size_t i) const { return *roots_.at(i); }

  // --- Scenes
  void setSceneRegistry(const SceneRegistry* registry) { registry_ = registry; }
  // Loads a scene at the end of this frame. Unknown scenes are logged and ignored.
  bool loadScene(int buildIndex);
  bool loadScene(const std::string& name);
  // Builds a scene over several frames; it replaces the current one once progress reaches 1.
  std::shared_ptr<const SceneLoad> loadSceneAsync(int buildIndex);
  std::shared_ptr<const SceneLoad> loadSceneAsync(const std::string& name);
  int activeSceneIndex() const { return activeScene_; }
  const std::string& activeSceneName() const { return activeSceneName_; }
  // Carries out a pending load now; for start-up and tests, never from a callback (asserted).
  void flushSceneLoad();

  // --- Services
  void setStore(Store* store) { store_ = store; }
  Store& store() const;
  InputState& input() { return input_; }
  const InputState& input() const { return input_; }
  void setDevice(Device* device) { device_ = device ? device : &nullDevice_; }
  Device& device() const { return *device_; }
  // Type-keyed lookup of backends (physics world, renderer, audio, web, ads). The caller names
  // the interface it registers under, setService<WebClient>(&scripted): a deduced type would
  // key a scripted client under its own class, where service<WebClient>() never finds it.
  template <class T>
  void setService(std::type_identity_t<T>* service) { services_[std::type_index(typeid(T))] = service; }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Per-world state an engine library keeps for its components (the render registry), made on
  // first use and kept until the world goes, after its objects.
  template <class T>
  T& attachment() {
    std::shared_ptr<void>& slot = attachments_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  // The attachment if one was made, else nullptr.
  template <class T>
  T* findAttachment() const {
    auto it = attachments_.find(std::type_index(typeid(T)));
    return it == attachments_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // --- Event delivery, called by backends
  void deliverTriggerEnter(SceneObject& receiver, Collider& other);
  void deliverTriggerExit(SceneObject& receiver, Collider& other);
  void deliverCollision(SceneObject& receiver, const Collision& collision);
  void deliverPointerDown(SceneObject& target, const PointerEvent& e);
  void deliverPointerUp(SceneObject& target, const PointerEvent& e);
  void deliverDrag(SceneObject& target, const PointerEvent& e);
  void setApplicationFocus(bool focused);
  void setInputObserver(InputObserver* observer) { inputObserver_ = observer; }
  // Whether input from outside may reach the scenes (see InputObserver); true without an observer.
  bool allowInput(InputObserver::Kind kind, SceneObject* target, const PointerEvent& event = {}, bool focused = false) {
    return !inputObserver_ || inputObserver_->allowInput(kind, target, event, focused);
  }
  // The clock as a recorded run had it, for a replay that starts where its recording did.
  void restoreTime(const Time& time) { time_ = time; }
  bool hasFocus() const { return focused_; }
  // While suspended (an advert covers the game) frames run no physics, per-frame calls or
  // routines of the scene and game time stands still; events and drawing still happen.
  void setSuspended(bool suspended) { suspended_ = suspended; }
  bool suspended() const { return suspended_; }

  // --- Routines (used by Component)
  RoutineId startRoutine(Component& owner, Routine routine);
  void stopRoutine(const Component& owner, RoutineId id);
  void stopAllRoutines(const Component& owner);
  bool isRoutineRunning(RoutineId id) const;
  std::size_t runningRoutines() const;

  // Called by SceneObject / Component.
  void registerComponent(Component& c);
  void componentActivated(Component& c);
  void componentDeactivated(Component& c);
  // An object became active: components waiting for their start() may now have it.
  void objectActivated() { startsDue_ = true; }
  // Changes whenever a component comes into the world or is removed from it, before the removed
  // one's memory goes: a backend may keep pointers to components between frames and gather
  // them again only when this has changed. Never the same in two worlds.
  std::uint64_t componentGeneration() const { return componentGeneration_; }

 private:
  struct RoutineSlot {
    Routine::Handle handle;
    Component* owner = nullptr;
    RoutineId id = 0;
    bool stopped = false;
    bool running = false;
  };
  struct DelayedRemoval {
    std::int64_t atMicros;
    Ref<SceneObject> object;
  };
  struct PendingLoad {
    int buildIndex = -1;
    std::size_t nextStage = 0;
    std::vector<std::unique_ptr<SceneObject>> staged;
    std::shared_ptr<SceneLoad> progress;  // null for a load at once
  };

  static SceneObject* findActive(SceneObject& o, const std::string& name);
  void physicsStep();
  void runStarts();
  void runUpdates(bool late);
  void resumeRoutines();
  void endOfFrame();
  void detach(SceneObject& object);
  void removeTrees(const std::vector<Ref<SceneObject>>& objects);
  void destroyTree(SceneObject& object);
  void compactLists();
  void advanceLoad();
  void activateLoad();
  bool queueLoad(int buildIndex, bool async);
  template <class Fn>
  void deliver(SceneObject& receiver, Fn&& fn, bool toDisabled);

  // Held while the world calls components (the frame, a tree coming in or going, an event): the
  // calls that must never come from a callback assert that it is not held, as a physics engine
  // asserts that its world is not locked during a step.
  struct CallbackLock {
    explicit CallbackLock(World& w) : world(w) { ++world.locked_; }
    ~CallbackLock() { --world.locked_; }
    CallbackLock(const CallbackLock&) = delete;
    CallbackLock& operator=(const CallbackLock&) = delete;
    World& world;
  };
  int locked_ = 0;

  Time time_;
  InputState input_;
  Device nullDevice_;
  Device* device_ = &nullDevice_;
  Store* store_ = nullptr;
  const SceneRegistry* registry_ = nullptr;
  std::vector<FrameHooks*> hooks_;
  InputObserver* inputObserver_ = nullptr;
  std::unordered_map<std::type_index, void*> services_;
  // Declared before the objects, so that it outlives them should any be left at destruction.
  std::unordered_map<std::type_index, std::shared_ptr<void>> attachments_;

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> components_;  // every live component, creation order
  std::vector<Component*> updateList_;  // those still wanting update(), fixedUpdate(), lateUpdate()
  std::vector<Component*> fixedList_;
  std::vector<Component*> lateList_;
  std::vector<Component*> pendingStart_;
  std::vector<Ref<SceneObject>> removals_;
  std::unordered_set<SceneObject*> keptRoots_;
  std::vector<DelayedRemoval> delayedRemovals_;
  std::vector<RoutineSlot> routines_;
  RoutineId nextRoutineId_ = 1;
  std::uint64_t componentGeneration_;
  bool listsDirty_ = false;
  bool startsDue_ = false;  // something may have become startable since the last start pass

  std::unique_ptr<PendingLoad> load_;
  int activeScene_ = -1;
  std::string activeSceneName_;
  bool focused_ = true;
  bool suspended_ = false;
  bool quit_ = false;
};

}  // namespace kart
