/*
 * Finds the object under a screen pixel by casting a ray from the rendering camera and taking the
 * first non-trigger collider hit.
 */
#include "platform/physics/collider_picker.h"

#include "platform/physics/physics_world.h"
#include "platform/render/render_list.h"

namespace kart {

SceneObject* pickCollider(const World& world, Vec2 screenPixel, Vec2 screenSize) {
  const PhysicsWorld* physics = world.service<PhysicsWorld>();
  const Camera* camera = renderingCamera(world);
  if (!physics || !camera) return nullptr;
  Ray ray = PhysicsWorld::screenPointToRay(*camera, screenPixel, screenSize);
  LineHit hit;
  LineQuery query;
  query.includeTriggers = false;
  // The ray starts on the near plane, so clip distances 0.5 and 100 leave 99.5 to search.
  float reach = camera->farClip - camera->nearClip;
  if (!(reach > 0) || !physics->raycast(ray.origin, ray.direction, reach, hit, query)) return nullptr;
  return hit.object;
}

}  // namespace kart
