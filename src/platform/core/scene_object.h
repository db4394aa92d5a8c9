#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace kart {

class World;

// A node of the scene tree: name, tag, active flag, transform, components and children.
// Objects are created detached (by a scene builder or a template) or as children of a live
// object; they come into the world, with their components' awake()/onEnable(), when their tree
// is handed to the World. A detached object can be filled freely before that.
class SceneObject {
 public:
  explicit SceneObject(std::string name = "GameObject");
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(const std::string& t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation and deactivation reach every component of the subtree; deactivating stops the
  // timed routines of those components.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject& child(std::size_t index) const { return *children_.at(index); }
  // First direct child with this name (active or not), or nullptr.
  SceneObject* findChild(const std::string& name) const;
  // Creates a child; if this object is in the world, the child is too.
  SceneObject& createChild(std::string name);
  // Moves a detached tree under this object.
  SceneObject& adoptChild(std::unique_ptr<SceneObject> child);

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Searches this object and then its subtree, depth first; inactive objects included.
  template <class T>
  T* getComponentInChildren() const {
    if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  // Searches this object and then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The world this object lives in, or nullptr while it is detached.
  World* world() const { return world_; }
  bool isRemoved() const { return removed_; }
  const LifeToken& lifeToken() const { return life_; }

  // Calls fn for this object and every descendant, parents first.
  void forEachInTree(const std::function<void(SceneObject&)>& fn);

 private:
  friend class World;
  void attach(std::unique_ptr<Component> c);
  void refreshActive(bool parentActive, bool notify);
  void enter(World& world);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool removed_ = false;  // removal queued; no more contacts
  SceneObject* parent_ = nullptr;
  World* world_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  LifeToken life_ = makeLifeToken();
};

// A template: a factory that fills a fresh root object with its children and components.
using Template = std::function<void(SceneObject& root)>;

}  // namespace kart
