#pragma once
#include <string>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace kart {

class SceneObject;
class Transform;
class World;
class Store;
struct Time;
struct InputState;

// Base of every scene component. The object model calls the hooks below at the moments given in
// world.h; each has an empty default. A component that does not override update(), fixedUpdate()
// or lateUpdate() is dropped from that list after its first call and costs nothing there.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  // The world the object lives in; valid from awake() on.
  World& world() const;
  const std::string& name() const;

  // A disabled component gets no frame or step calls; its routines keep running.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Lifecycle hooks.
  virtual void awake() {}          // once, when the component comes into the world
  virtual void onEnable() {}       // each time it becomes active and enabled
  virtual void start() {}          // once, before its first update()
  virtual void update();           // every frame
  virtual void fixedUpdate();      // every physics step, before the world step
  virtual void lateUpdate();       // every frame, after the routines have resumed
  virtual void onDisable() {}      // each time it stops being active and enabled
  virtual void onDestroy() {}      // once, when removed

  // Contacts, delivered after the physics step to the components of both sides.
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}

  // Pointer events on the control or collider of this component's object.
  virtual void onPointerDown(const PointerEvent& /*e*/) {}
  virtual void onPointerUp(const PointerEvent& /*e*/) {}
  virtual void onDrag(const PointerEvent& /*e*/) {}

  // Whether a press on this object is meant for this component. Components that only show or
  // play something (rectangles, images, texts, canvases, sounds, particles) say no, so that a
  // press passes up the tree to the nearest object with a behaviour of its own (ui_router.h).
  bool takesPointer() const { return takesPointer_; }

  // The app gained (true) or lost (false) the focus.
  virtual void onApplicationFocus(bool /*focused*/) {}

  // Starts a timed routine owned by this component; its first step runs before this returns.
  RoutineId startRoutine(Routine routine);
  // Stops one routine; a routine that stops itself ends at its next co_await.
  void stopRoutine(RoutineId id);
  void stopAllRoutines();
  bool isRoutineRunning(RoutineId id) const;

  const LifeToken& lifeToken() const { return life_; }

 protected:
  // Cleared by the constructors of display-only components (see takesPointer()).
  bool takesPointer_ = true;

  const Time& time() const;
  Store& store() const;
  const InputState& input() const;

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  LifeToken life_ = makeLifeToken();
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
  bool destroyed_ = false;
  bool wantsUpdate_ = true;
  bool wantsFixedUpdate_ = true;
  bool wantsLateUpdate_ = true;
};

}  // namespace kart
