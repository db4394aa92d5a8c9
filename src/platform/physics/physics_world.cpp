/*
 * Connects the physics scene to a World: it installs itself as service and hook, forwards each
 * physics step, and answers line and ray queries. Creation also registers components that are
 * already active, since a collider's onEnable does nothing when no physics service exists yet.
 */
#include "platform/physics/physics_world.h"

#include <cmath>

#include "platform/physics/bullet_scene.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/render_components.h"

namespace kart {

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), scene_(std::make_unique<physics_detail::BulletScene>(world)) {}

std::unique_ptr<PhysicsWorld> PhysicsWorld::create(World& world) {
  std::unique_ptr<PhysicsWorld> p(new PhysicsWorld(world));
  world.setService<PhysicsWorld>(p.get());
  world.addHooks(p.get());
  // Bodies first, so that their colliders go straight into them.
  std::vector<Component*> colliders, wheels;
  for (std::size_t r = 0; r < world.rootCount(); ++r) {
    world.root(r).forEachInTree([&](SceneObject& o) {
      if (o.isRemoved()) return;
      for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* rb = dynamic_cast<RigidBody*>(c.get()))
          p->scene().addBody(*rb);
        else if (dynamic_cast<Collider*>(c.get()))
          colliders.push_back(c.get());
        else if (dynamic_cast<WheelCollider*>(c.get()))
          wheels.push_back(c.get());
      }
    });
  }
  // Colliders and wheels wait until the whole tree has been walked, because a body can come after
  // them in its object's component list.
  for (Component* c : colliders) p->scene().addCollider(static_cast<Collider&>(*c));
  for (Component* w : wheels) p->scene().addWheel(static_cast<WheelCollider&>(*w));
  return p;
}

PhysicsWorld::~PhysicsWorld() {
  world_.removeHooks(this);
  // Another PhysicsWorld may have taken over the service since; only our own entry is cleared.
  if (world_.service<PhysicsWorld>() == this) world_.setService<PhysicsWorld>(nullptr);
}

void PhysicsWorld::physicsStep(World& /*world*/, double dt) {
  scene_->step(static_cast<float>(dt));
}

bool PhysicsWorld::linecast(Vec3 from, Vec3 to, LineHit& hit, LineQuery query) const {
  return scene_->linecast(from, to, hit, query);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LineHit& hit, LineQuery query) const {
  float len = glm::length(direction);
  // A zero direction would divide by zero below, and the negated test also turns away a NaN
  // distance.
  if (len <= 0 || !(maxDistance > 0)) return false;
  // Direction need not be unit length: (0,0,2) with maxDistance 10 is scaled by 5 and ends 10
  // away.
  return linecast(origin, origin + direction * (maxDistance / len), hit, query);
}

Ray PhysicsWorld::screenPointToRay(const Camera& camera, Vec2 pixel, Vec2 size) {
  const Transform& t = camera.transform();
  float w = size.x > 0 ? size.x : 1, h = size.y > 0 ? size.y : 1;
  float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  // Maps pixels to -1..1: at width 800, x = 600 gives 0.5.
  Vec2 ndc(2 * pixel.x / w - 1, 2 * pixel.y / h - 1);
  Vec3 local(ndc.x * tanHalf * (w / h), ndc.y * tanHalf, 1);
  Quat r = t.rotation();
  Ray ray;
  // local has z = 1, so scaling it by nearClip before normalizing puts the origin exactly on the
  // near plane.
  ray.origin = t.position() + r * (local * camera.nearClip);
  ray.direction = glm::normalize(r * local);
  return ray;
}

}  // namespace kart
