/*
 * Keeps the scene tree's ownership, active flags and world pointers in step. A detached tree can
 * be filled without callbacks; enter() later gives each node its world and runs awake() and then
 * onEnable(). Once a node has a world, attach() and adoptChild() bring additions to life at once.
 * Children and components are owned, while the parent and world pointers are plain back
 * references.
 */
#include "platform/core/scene_object.h"

#include "platform/core/world.h"

namespace kart {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  // Children go first so that no component outlives the object it points to.
  children_.clear();
  components_.clear();
}

SceneObject* SceneObject::findChild(const std::string& name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

SceneObject& SceneObject::createChild(std::string name) {
  return adoptChild(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject& SceneObject::adoptChild(std::unique_ptr<SceneObject> child) {
  SceneObject& c = *child;
  c.parent_ = this;
  c.transform_.parentChanged();
  children_.push_back(std::move(child));
  // Takes over the parent's active state without callbacks, since enter() below issues the enable
  // calls.
  c.refreshActive(activeInHierarchy_, false);
  if (world_) c.enter(*world_);
  return c;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  Component& comp = *c;
  comp.object_ = this;
  components_.push_back(std::move(c));
  if (world_) {
    world_->registerComponent(comp);
    world_->componentActivated(comp);
  }
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true, world_ != nullptr);
}

void SceneObject::refreshActive(bool parentActive, bool notify) {
  bool now = parentActive && activeSelf_;
  // An unchanged effective state cannot change the children's either: switching an object under an
  // inactive parent ends here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now && world_) world_->objectActivated();
  // Objects marked removed are left out because World::destroyTree() delivers their disable calls.
  if (notify && !removed_) {
    // Indexed because a callback may add components and so move the vector's storage.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (now) {
        world_->componentActivated(c);
      } else {
        world_->componentDeactivated(c);
        world_->stopAllRoutines(c);
      }
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now, notify);
}

void SceneObject::enter(World& world) {
  // Every awake() of the tree runs before any onEnable(), so references between components of
  // one template are usable in onEnable().
  forEachInTree([&](SceneObject& o) {
    o.world_ = &world;
    for (std::size_t i = 0; i < o.components_.size(); ++i) world.registerComponent(*o.components_[i]);
  });
  forEachInTree([&](SceneObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) world.componentActivated(*o.components_[i]);
  });
}

void SceneObject::forEachInTree(const std::function<void(SceneObject&)>& fn) {
  fn(*this);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->forEachInTree(fn);
}

}  // namespace kart
