#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"

namespace kart {

class World;

// Handed to a scene's build stages: the roots they create become the new scene.
class SceneBuild {
 public:
  SceneBuild(World& world, std::vector<std::unique_ptr<SceneObject>>& roots) : world_(world), roots_(roots) {}
  // A new root object of the scene being built; it comes alive when the scene is activated.
  SceneObject& root(std::string name);
  // Calls fn for every object built so far in this scene, roots in order, parents first.
  void forEachObject(const std::function<void(SceneObject&)>& fn) const;
  World& world() const { return world_; }

 private:
  World& world_;
  std::vector<std::unique_ptr<SceneObject>>& roots_;
};

// How to build one scene: a list of stages, one per frame when loaded asynchronously.
struct SceneRecipe {
  std::string name;
  std::vector<std::function<void(SceneBuild&)>> stages;
};

// The scenes of the game by build index and name.
class SceneRegistry {
 public:
  void add(int buildIndex, SceneRecipe recipe);
  const SceneRecipe* find(int buildIndex) const;
  // Build index of the scene with this name, or -1.
  int indexOf(const std::string& name) const;
  std::vector<int> indices() const;

 private:
  std::map<int, SceneRecipe> scenes_;
};

}  // namespace kart
