/*
 * Collects the roots that a scene's build stages create and looks up recipes by build index or
 * name. The roots go into a vector the caller supplies, which the world empties into itself on
 * activation.
 */
#include "platform/core/scene_registry.h"

namespace kart {

SceneObject& SceneBuild::root(std::string name) {
  roots_.push_back(std::make_unique<SceneObject>(std::move(name)));
  return *roots_.back();
}

void SceneBuild::forEachObject(const std::function<void(SceneObject&)>& fn) const {
  for (const auto& r : roots_) r->forEachInTree(fn);
}

void SceneRegistry::add(int buildIndex, SceneRecipe recipe) { scenes_[buildIndex] = std::move(recipe); }

const SceneRecipe* SceneRegistry::find(int buildIndex) const {
  auto it = scenes_.find(buildIndex);
  return it == scenes_.end() ? nullptr : &it->second;
}

int SceneRegistry::indexOf(const std::string& name) const {
  // The map runs in ascending index, so the lowest index wins among equal names.
  for (const auto& [index, recipe] : scenes_)
    if (recipe.name == name) return index;
  return -1;
}

std::vector<int> SceneRegistry::indices() const {
  std::vector<int> out;
  for (const auto& [index, recipe] : scenes_) out.push_back(index);
  return out;
}

}  // namespace kart
