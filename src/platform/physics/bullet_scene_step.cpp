// BulletScene's per-step work, contact delivery and line tests (registration is in
// bullet_scene.cpp).
#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_scene.h"
#include "platform/physics/wheel_collider.h"

namespace kart::physics_detail {

void BulletScene::step(btScalar dt) {
  // Contacts ended by a line test's refresh go out with this step's, after the world step.
  std::vector<Outgoing> out = std::move(deferred_);
  deferred_.clear();
  refreshColliders(out);
  prepareBodies(dt);
  dynamics_->stepSimulation(dt, 0, dt);
  finishBodies(dt);
  followBodies();
  aabbsStale_ = true;
  events_.clear();
  contacts_.update(
      *dispatcher_, [this](const btCollisionObject* o, int i) { return resolve(o, i); }, events_);
  convert(events_, out);
  send(out);
}

// Picks up what game code changed since the last step: shapes, trigger flags, centres, scale
// and the poses of colliders that do not move with a body.
void BulletScene::refreshColliders(std::vector<Outgoing>& out) {
  fresh_.clear();
  dirtyBodies_.clear();
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    ColliderSlot& s = *colliders_[i];
    if (refreshCollider(s, out) && std::find(dirtyBodies_.begin(), dirtyBodies_.end(), s.body) == dirtyBodies_.end())
      dirtyBodies_.push_back(s.body);
  }
  for (BodySlot* b : dirtyBodies_) rebuildBody(*b);
}

bool BulletScene::refreshCollider(ColliderSlot& s, std::vector<Outgoing>& out) {
  if (s.parked) return false;
  Collider& c = *s.collider;
  const Transform& t = c.transform();
  std::uint64_t seen = s.inCompound ? relativeChange(c.object(), *s.body) : t.changeCount();
  bool moved = seen != s.seenChange;
  bool reshaped = c.isTrigger != s.trigger || c.center != s.center || !c.hasShape(s.desc) ||
                  (moved && t.lossyScale() != s.scale);
  if (reshaped) {
    if (c.isTrigger != s.trigger) {
      // A trigger that turns solid (or back) ends its contacts; they start again as the other kind.
      std::vector<ContactEvent> exits;
      contacts_.forget(&s, exits);
      convert(exits, out);
    }
    unplace(s, true);
    place(s, true);
    return false;
  }
  if (!moved) return false;
  s.seenChange = seen;
  if (s.inCompound) return true;
  if (s.object) {
    s.object->setWorldTransform(colliderPose(s));
    dynamics_->updateSingleAabb(s.object.get());
  }
  return false;
}

void BulletScene::prepareBodies(btScalar dt) {
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    BodySlot& b = *bodies_[i];
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.isKinematic() != b.kinematic) applyKinematic(b);
    if (rb.centerOfMass != b.centerOfMass)
      rebuildBody(b);
    else if (rb.mass != b.mass)
      applyMass(b);
    std::uint64_t seen = rb.transform().changeCount();
    if (seen != b.seenChange) {
      // Moved by game code (or scripted, when kinematic): jump there, keeping the velocity.
      btTransform frame = bodyFrame(b);
      body.setWorldTransform(frame);
      if (!b.kinematic) {
        body.setInterpolationWorldTransform(frame);
        body.activate(true);
      }
      b.seenChange = seen;
    }
    if (!b.kinematic && body.isActive()) {
      if (rb.drag > 0) body.setLinearVelocity(body.getLinearVelocity() / (1 + rb.drag * dt));
      if (rb.angularDrag > 0) body.setAngularVelocity(body.getAngularVelocity() / (1 + rb.angularDrag * dt));
    }
    b.stepLinear = body.getLinearVelocity();
    b.stepAngular = body.getAngularVelocity();
    b.stepCenter = body.getCenterOfMassPosition();
    if (!b.vehicle) continue;
    for (WheelSlot* w : b.wheels) {
      std::uint64_t rel = relativeChange(w->wheel->object(), b);
      if (rel != w->seenChange) {
        w->seenChange = rel;
        b.vehicle->setMount(w->index, body.getWorldTransform().inverse() * toBt(w->wheel->transform().position()));
      }
      b.vehicle->applyInputs(w->index, *w->wheel, dt);
    }
    // A kinematic chassis has no mass for the wheels to carry.
    if (!b.kinematic && b.inWorld) b.vehicle->update(dt);
  }
}

void BulletScene::finishBodies(btScalar dt) {
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    BodySlot& b = *bodies_[i];
    if (b.kinematic || !b.inWorld) continue;
    const btTransform& frame = b.body->getWorldTransform();
    Quat r = toQuat(frame.getRotation());
    if (b.body->isActive()) {
      Transform& t = b.rb->transform();
      t.setPositionAndRotation(toVec(frame.getOrigin()) - r * b.centerOfMass, r);
      b.seenChange = t.changeCount();
    }
    if (!b.vehicle) continue;
    for (WheelSlot* w : b.wheels) {
      WheelOutput o = b.vehicle->readOutputs(w->index, dt, frame);
      WheelCollider& wc = *w->wheel;
      wc.rpm_ = o.rpm;
      wc.grounded_ = o.grounded;
      wc.posePosition_ = o.position;
      wc.poseRotation_ = o.rotation;
      wc.posed_ = true;
    }
  }
}

// Triggers and static shapes under a body follow its new pose, so that line tests and the
// next step see them where the body is.
void BulletScene::followBodies() {
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    ColliderSlot& s = *colliders_[i];
    if (!s.object || !s.body) continue;
    std::uint64_t seen = s.collider->transform().changeCount();
    if (seen == s.seenChange) continue;
    s.seenChange = seen;
    s.object->setWorldTransform(colliderPose(s));
    dynamics_->updateSingleAabb(s.object.get());
  }
}

// ---------------------------------------------------------------- contacts

ColliderSlot* BulletScene::resolve(const btCollisionObject* object, int childIndex) const {
  if (object->getUserIndex() == kColliderTag) return static_cast<ColliderSlot*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyTag) return nullptr;
  auto* b = static_cast<BodySlot*>(object->getUserPointer());
  if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->solids.size())
    return b->solids[static_cast<std::size_t>(childIndex)];
  return b->solids.size() == 1 ? b->solids.front() : nullptr;
}

btVector3 BulletScene::velocityAt(const ColliderSlot* s, const btVector3& point) const {
  if (!s->body || (!s->inCompound && !s->trigger)) return btVector3(0, 0, 0);
  const BodySlot& b = *s->body;
  return b.stepLinear + b.stepAngular.cross(point - b.stepCenter);
}

void BulletScene::convert(const std::vector<ContactEvent>& events, std::vector<Outgoing>& out) const {
  for (const ContactEvent& e : events) {
    Outgoing o{e.kind,    Ref<Collider>(e.a->collider), Ref<Collider>(e.b->collider), {}, {}, e.point, e.normal,
               Vec3(0.0f)};
    if (e.a->body && &e.a->body->rb->object() != &e.a->collider->object()) o.aBody = &e.a->body->rb->object();
    if (e.b->body && &e.b->body->rb->object() != &e.b->collider->object()) o.bBody = &e.b->body->rb->object();
    if (e.kind == ContactEvent::Kind::CollisionBegin) {
      btVector3 p = toBt(e.point);
      o.relativeVelocity = toVec(velocityAt(e.a, p) - velocityAt(e.b, p));
    }
    out.push_back(std::move(o));
  }
}

void BulletScene::send(const std::vector<Outgoing>& out) {
  for (const Outgoing& o : out) {
    Collider* a = o.a.get();
    Collider* b = o.b.get();
    if (!a || !b) continue;
    // A callback earlier in this batch may have switched one side off, which ended the pair.
    if (o.kind != ContactEvent::Kind::TriggerExit && (!a->slot_ || !b->slot_)) continue;
    for (int side = 0; side < 2; ++side) {
      Collider& self = side == 0 ? *a : *b;
      Collider& other = side == 0 ? *b : *a;
      SceneObject* carrier = (side == 0 ? o.aBody : o.bBody).get();
      SceneObject* receivers[2] = {&self.object(), carrier};
      Collision col{&other, &other.object(), o.point, side == 0 ? o.normal : -o.normal,
                    side == 0 ? o.relativeVelocity : -o.relativeVelocity};
      Ref<Collider> otherAlive(&other);
      for (SceneObject* r : receivers) {
        if (!r || !otherAlive) continue;
        switch (o.kind) {
          case ContactEvent::Kind::TriggerEnter:
            world_.deliverTriggerEnter(*r, other);
            break;
          case ContactEvent::Kind::TriggerExit:
            world_.deliverTriggerExit(*r, other);
            break;
          case ContactEvent::Kind::CollisionBegin:
            world_.deliverCollision(*r, col);
            break;
        }
      }
    }
  }
}

// ---------------------------------------------------------------- line tests

bool BulletScene::startsInside(const ColliderSlot& s, const btVector3& from) const {
  if (!s.shape.convex) return false;
  btTransform pose = s.object ? s.object->getWorldTransform()
                              : s.body->body->getWorldTransform() * s.body->compound->getChildTransform(s.childIndex);
  btVector3 local = pose.invXform(from);
  return containsPoint(s.desc, s.scale, toVec(local));
}

bool BulletScene::linecast(Vec3 from, Vec3 to, LineHit& hit, LineQuery query) {
  if (!fresh_.empty()) {
    std::vector<ColliderSlot*> fresh = std::move(fresh_);
    fresh_.clear();
    // Game code is calling: what the refresh ends waits for the next step (world.h).
    for (ColliderSlot* s : fresh)
      if (refreshCollider(*s, deferred_)) rebuildBody(*s->body);
  }
  if (aabbsStale_) {
    // Only the dynamic bodies have moved since the step measured the bounds: kinematic bodies
    // and triggers are where the step, or followBodies, left them. Bullet's own pass would
    // measure those again for nothing. The array's order is the one that pass keeps.
    const btCollisionObjectArray& all = dynamics_->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i)
      if (all[i]->isActive() && !all[i]->isStaticOrKinematicObject()) dynamics_->updateSingleAabb(all[i]);
    aabbsStale_ = false;
  }
  struct Nearest : btCollisionWorld::RayResultCallback {
    const BulletScene* scene;
    LineQuery query;
    btVector3 from, to;
    ColliderSlot* best = nullptr;
    btVector3 normal{0, 0, 0};
    bool accepts(const ColliderSlot& s) const {
      return !s.collider->ignoreLineTests && (query.includeTriggers || !s.trigger) && !scene->startsInside(s, from);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex() == kBodyTag) return true;  // children are judged one by one below
      if (o->getUserIndex() != kColliderTag) return false;
      auto* s = static_cast<ColliderSlot*>(o->getUserPointer());
      if (!accepts(*s)) return false;
      // Boxes and spheres (most barriers and triggers) are tested exactly here, and Bullet's
      // convex cast is left for the rest.
      const btTransform& pose = o->getWorldTransform();
      SegmentHit h;
      if (!intersectSegment(s->desc, s->scale, toVec(pose.invXform(from)), toVec(pose.invXform(to)), h)) return true;
      if (h.hit && h.fraction < m_closestHitFraction) {
        // Bullet asks through a const hook, but this callback is our own, non-const object.
        auto* self = const_cast<Nearest*>(this);
        self->m_closestHitFraction = h.fraction;
        self->m_collisionObject = o;
        self->best = s;
        self->normal = pose.getBasis() * toBt(h.normal);
      }
      return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderSlot* s = scene->resolve(r.m_collisionObject, child);
      if (!s || !accepts(*s)) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      best = s;
      normal =
          normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  };
  Nearest cb;
  cb.scene = this;
  cb.query = query;
  cb.from = toBt(from);
  cb.to = toBt(to);
  dynamics_->rayTest(cb.from, cb.to, cb);
  if (!cb.best) return false;
  Vec3 d = to - from;
  Vec3 n = cb.normal.length2() > 0 ? toVec(cb.normal.normalized()) : -glm::normalize(d);
  if (glm::dot(n, d) > 0) n = -n;
  hit.point = from + d * cb.m_closestHitFraction;
  hit.normal = n;
  hit.distance = glm::length(d) * cb.m_closestHitFraction;
  hit.collider = cb.best->collider;
  hit.object = &cb.best->collider->object();
  return true;
}

}  // namespace kart::physics_detail
