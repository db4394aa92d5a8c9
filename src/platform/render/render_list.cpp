/*
 * Tracks the enabled render components of a world and sorts them into the lists of a frame.
 * Enabling a component registers it, disabling it blanks its slot, and gathering visits the
 * remaining ones in order, each choosing its list through addTo. The lists hold bare pointers into
 * the components, so they must be gathered again once a component may have gone.
 */
#include "platform/render/render_list.h"

#include <algorithm>

#include "platform/core/world.h"

namespace kart {

namespace {

// The enabled camera with the highest depth renders; of equal depths the one enabled first.
bool rendersOver(const Camera* current, const Camera& candidate) {
  // The strict comparison keeps the earlier camera on a tie, which relies on the registry's
  // visiting order.
  return !current || candidate.depth > current->depth;
}

}  // namespace

void RenderComponent::onEnable() { world().attachment<RenderRegistry>().add(*this); }

void RenderComponent::onDisable() { world().attachment<RenderRegistry>().remove(*this); }

void RenderRegistry::add(RenderComponent& c) {
  // A slot counts only if it points back at this component, so adding twice leaves one entry.
  if (c.renderSlot_ < all_.size() && all_[c.renderSlot_] == &c) return;
  c.renderSlot_ = all_.size();
  all_.push_back(&c);
}

void RenderRegistry::remove(RenderComponent& c) {
  if (c.renderSlot_ >= all_.size() || all_[c.renderSlot_] != &c) return;
  // Blanking instead of erasing keeps every other component's slot valid.
  all_[c.renderSlot_] = nullptr;
  c.renderSlot_ = static_cast<std::size_t>(-1);
  ++holes_;
}

void RenderRegistry::compact() {
  if (holes_ == 0) return;
  std::erase(all_, nullptr);
  // Erasing moves later entries down, so their slots are renumbered: in {A, null, C}, C goes from
  // 2 to 1. Otherwise remove would no longer find them.
  for (std::size_t i = 0; i < all_.size(); ++i) all_[i]->renderSlot_ = i;
  holes_ = 0;
}

void MeshRenderer::addTo(RenderList& list) {
  if (mesh) list.meshes.push_back(this);
}

void MeshInstances::addTo(RenderList& list) {
  if (mesh && !places.empty()) list.instanced.push_back(this);
}

void BlobShadow::addTo(RenderList& list) { list.shadows.push_back(this); }

void GroundMarks::addTo(RenderList& list) {
  if (!marks.empty()) list.groundMarks.push_back(this);
}

void Camera::addTo(RenderList& list) {
  if (rendersOver(list.camera, *this)) list.camera = this;
}

void Light::addTo(RenderList& list) {
  if (!list.light || intensity > list.light->intensity) list.light = this;
}

void Terrain::addTo(RenderList& list) {
  if (data) list.terrains.push_back(this);
}

void SpriteRenderer::addTo(RenderList& list) { list.sprites.push_back(this); }

void TextMesh::addTo(RenderList& list) { list.texts.push_back(this); }

void ParticleSystem::addTo(RenderList& list) { list.particles.push_back(this); }

void SceneLook::addTo(RenderList& list) {
  if (!list.environment) list.environment = &environment;
}

void RenderList::gather(const World& world) {
  *this = RenderList{};
  // A world without a registry leaves the list empty and its camera null.
  if (RenderRegistry* registry = world.findAttachment<RenderRegistry>())
    registry->forEach([this](RenderComponent& c) { c.addTo(*this); });
}

const Camera* renderingCamera(const World& world) {
  RenderList list;
  list.gather(world);
  return list.camera;
}

}  // namespace kart
