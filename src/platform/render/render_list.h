#pragma once
// What one frame draws, gathered from the live scene: only components that are enabled on
// active objects, and the one camera that renders (the enabled camera with the highest depth;
// the first of equal depths).
#include <vector>

#include "platform/render/render_components.h"

namespace kart {

class World;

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
