#include "platform/render/render_list.h"

#include "platform/core/world.h"

namespace kart {

namespace {

// The enabled camera with the highest depth renders; of equal depths the first found.
bool rendersOver(const Camera* current, const Camera& candidate) {
  return !current || candidate.depth > current->depth;
}

void visitCameras(const SceneObject& o, const Camera*& camera) {
  if (!o.activeInHierarchy() || o.isRemoved()) return;
  for (const auto& owned : o.components())
    if (auto* cam = dynamic_cast<const Camera*>(owned.get()); cam && cam->enabled() && rendersOver(camera, *cam))
      camera = cam;
  for (std::size_t i = 0; i < o.childCount(); ++i) visitCameras(o.child(i), camera);
}

void visit(SceneObject& o, RenderList& list) {
  if (!o.activeInHierarchy() || o.isRemoved()) return;
  for (const auto& owned : o.components()) {
    Component* c = owned.get();
    if (!c->enabled()) continue;
    if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
      if (m->mesh) list.meshes.push_back(m);
    } else if (auto* mi = dynamic_cast<MeshInstances*>(c)) {
      if (mi->mesh && !mi->places.empty()) list.instanced.push_back(mi);
    } else if (auto* shadow = dynamic_cast<BlobShadow*>(c)) {
      list.shadows.push_back(shadow);
    } else if (auto* gm = dynamic_cast<GroundMarks*>(c)) {
      if (!gm->marks.empty()) list.groundMarks.push_back(gm);
    } else if (auto* cam = dynamic_cast<Camera*>(c)) {
      if (rendersOver(list.camera, *cam)) list.camera = cam;
    } else if (auto* l = dynamic_cast<Light*>(c)) {
      if (!list.light || l->intensity > list.light->intensity) list.light = l;
    } else if (auto* t = dynamic_cast<Terrain*>(c)) {
      if (t->data) list.terrains.push_back(t);
    } else if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
      list.sprites.push_back(s);
    } else if (auto* tm = dynamic_cast<TextMesh*>(c)) {
      list.texts.push_back(tm);
    } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
      list.particles.push_back(p);
    } else if (auto* look = dynamic_cast<SceneLook*>(c)) {
      if (!list.environment) list.environment = &look->environment;
    }
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) visit(o.child(i), list);
}

}  // namespace

void RenderList::gather(const World& world) {
  *this = RenderList{};
  for (std::size_t i = 0; i < world.rootCount(); ++i) visit(world.root(i), *this);
}

const Camera* renderingCamera(const World& world) {
  const Camera* camera = nullptr;
  for (std::size_t i = 0; i < world.rootCount(); ++i) visitCameras(world.root(i), camera);
  return camera;
}

}  // namespace kart
