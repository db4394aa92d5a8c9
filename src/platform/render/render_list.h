#pragma once
// What one frame draws, gathered from the world's render registry: only components that are
// enabled on active objects, and the one camera that renders (the enabled camera with the
// highest depth; of equal depths the one enabled first).
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/render/render_components.h"

namespace kart {

class World;

// The render components of one world that are active and enabled, in the order they were
// enabled; kept by RenderComponent::onEnable/onDisable (a world attachment).
class RenderRegistry {
 public:
  void add(RenderComponent& c);
  void remove(RenderComponent& c);
  // Every component in the registry whose object is not queued for removal.
  template <class Fn>
  void forEach(Fn&& fn) {
    compact();
    for (RenderComponent* c : all_)
      if (!c->object().isRemoved()) fn(*c);
  }

 private:
  void compact();
  std::vector<RenderComponent*> all_;  // null where one left since the last compact()
  std::size_t holes_ = 0;
};

struct RenderList {
  const Camera* camera = nullptr;
  const Light* light = nullptr;       // the brightest enabled directional light
  const Environment* environment = nullptr;  // from the first enabled SceneLook
  std::vector<const MeshRenderer*> meshes;
  std::vector<const MeshInstances*> instanced;
  std::vector<const BlobShadow*> shadows;
  std::vector<const GroundMarks*> groundMarks;
  std::vector<const Terrain*> terrains;
  std::vector<const SpriteRenderer*> sprites;
  std::vector<const TextMesh*> texts;
  std::vector<ParticleSystem*> particles;

  void gather(const World& world);
};

// The camera that renders (the rule above), or nullptr; for picking what the player sees.
const Camera* renderingCamera(const World& world);

}  // namespace kart
