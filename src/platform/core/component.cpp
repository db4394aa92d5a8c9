#include "platform/core/component.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace kart {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

World& Component::world() const { return *object_->world(); }

const std::string& Component::name() const { return object_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  World* w = object_ ? object_->world() : nullptr;
  if (!w || !awoken_ || destroyed_) return;
  if (on) {
    w->componentActivated(*this);
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    onDisable();
  }
}

// The base hooks mark the component as not needing the call; the world then drops it from
// that list, so only overriding components are visited each frame or step.
void Component::update() { wantsUpdate_ = false; }
void Component::fixedUpdate() { wantsFixedUpdate_ = false; }
void Component::lateUpdate() { wantsLateUpdate_ = false; }

RoutineId Component::startRoutine(Routine routine) {
  World* w = object_ ? object_->world() : nullptr;
  if (!w || destroyed_) {
    logLine(object_ ? object_->name() : "component", "a routine was started outside the world; ignored");
    return 0;
  }
  if (!object_->activeInHierarchy()) {
    // Deactivating stops an object's routines, so one started while inactive would never be
    // stopped by the object's own life cycle; refuse it instead.
    logLine(object_->name(), "a routine was started on an inactive object; ignored");
    return 0;
  }
  return w->startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
  if (World* w = object_ ? object_->world() : nullptr) w->stopRoutine(*this, id);
}

void Component::stopAllRoutines() {
  if (World* w = object_ ? object_->world() : nullptr) w->stopAllRoutines(*this);
}

bool Component::isRoutineRunning(RoutineId id) const {
  World* w = object_ ? object_->world() : nullptr;
  return w && w->isRoutineRunning(id);
}

const Time& Component::time() const { return world().time(); }
Store& Component::store() const { return world().store(); }
const InputState& Component::input() const { return world().input(); }

}  // namespace kart
