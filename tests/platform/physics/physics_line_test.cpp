// Line tests: nearest hit, triggers and ignored colliders, starts inside a shape, body children,
// meshes and height fields, and rays from the screen.
#include <gtest/gtest.h>

#include <functional>

#include "physics_test_scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/camera_math.h"
#include "platform/render/render_components.h"

namespace kart::physics_test {
namespace {

// Unit boxes on the +x axis at x = 5 and x = 10.
struct Row : PhysicsScene {
  // Members are initialised after the PhysicsScene base, so the world that box() fills already
  // exists here. The faces toward the origin are at x = 4.5 and x = 9.5.
  SceneObject& near = box("Near", {5, 0, 0}, {1, 1, 1});
  SceneObject& far = box("Far", {10, 0, 0}, {1, 1, 1});
};

TEST(PhysicsLine, HitsTheNearestColliderWithPointNormalAndDistance) {
  Row r;
  LineHit hit;
  // No step has run since the boxes were made, so a line test must find new colliders without
  // waiting for one.
  ASSERT_TRUE(r.physics->linecast({0, 0, 0}, {20, 0, 0}, hit));
  EXPECT_EQ(hit.object, &r.near);
  EXPECT_EQ(hit.collider, r.near.getComponent<Collider>());
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  ASSERT_TRUE(r.physics->linecast({20, 0, 0}, {0, 0, 0}, hit));
  EXPECT_EQ(hit.object, &r.far) << "from the other end";
  EXPECT_FALSE(r.physics->linecast({0, 0, 0}, {4, 0, 0}, hit)) << "the segment ends short of it";
  // The direction has length 2 but the distance is in metres: 4 stops short of the face at 4.5 and
  // 5 reaches it. Multiplying by the raw direction would reach x = 8 and report a hit.
  EXPECT_FALSE(r.physics->raycast({0, 0, 0}, {2, 0, 0}, 4, hit));
  EXPECT_TRUE(r.physics->raycast({0, 0, 0}, {2, 0, 0}, 5, hit));
}

TEST(PhysicsLine, ObjectScaleSizesTheShapes) {
  PhysicsScene s;
  SceneObject& parent = s.world.createObject("Parent");
  parent.transform().setLocalScale({2, 2, 2});
  SceneObject& b = parent.createChild("Box");
  b.transform().setLocalPosition({5, 0, 0});  // at x = 10 in the world
  b.transform().setLocalScale({1.5f, 1, 1});
  // The scales multiply to 2 * 1.5 = 3 along x, and they apply to the collider's offset as well as
  // to its size.
  b.addComponent<BoxCollider>().center = {0.5f, 0, 0};  // shifted 1.5 m by the scale
  SceneObject& ball = s.world.createObject("Ball");
  ball.transform().setPosition({0, 0, 10});
  ball.transform().setLocalScale({1, 3, 1});
  ball.addComponent<SphereCollider>();  // radius 0.5 x the largest axis
  LineHit hit;
  ASSERT_TRUE(s.physics->linecast({0, 0, 0}, {20, 0, 0}, hit));
  EXPECT_NEAR(hit.point.x, 10 + 1.5f - 1.5f, 1e-3f) << "centre 11.5, half size 3 x 0.5";
  // The ray runs along z, where the ball's own scale is 1. Only a radius taken from the largest
  // axis, 0.5 * 3 = 1.5, puts the surface at 10 - 1.5 = 8.5.
  ASSERT_TRUE(s.physics->linecast({0, 0, 0}, {0, 0, 20}, hit));
  EXPECT_NEAR(hit.point.z, 8.5f, 1e-3f);
}

// Whenever the near box is skipped the segment goes on to the far one, so the name of the object
// hit tells whether the filter worked. The last two rows ask for triggers to be included and still
// expect the near box to be passed over: ignoreLineTests wins over that option.
TEST(PhysicsLine, TriggersCountUnlessExcludedAndIgnoredCollidersNever) {
  struct Case {
    const char* name;
    bool trigger, ignore, includeTriggers;
    const char* expected;
  };
  const Case cases[] = {
      {"trigger reported", true, false, true, "Near"},
      {"trigger skipped when asked", true, false, false, "Far"},
      {"ignoreLineTests on a solid", false, true, true, "Far"},
      {"ignoreLineTests on a trigger", true, true, true, "Far"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Row r;
    auto* c = r.near.getComponent<Collider>();
    c->isTrigger = k.trigger;
    c->ignoreLineTests = k.ignore;
    r.steps(1);  // a changed flag is picked up at the next step
    LineHit hit;
    ASSERT_TRUE(r.physics->linecast({0, 0, 0}, {20, 0, 0}, hit, {k.includeTriggers}));
    EXPECT_EQ(hit.object->name(), k.expected);
  }
}

// Every step compares each collider's shape fields with what its shape was built from; a
// change made long after the collider came in must still rebuild it, for every kind.
TEST(PhysicsLine, AShapeChangedLongAfterItCameInIsRebuilt) {
  // Works on a copy of the ground mesh and returns it under a new pointer, so the old and the new
  // shape are separate meshes and the change is one of the collider's mesh field.
  auto raised = [](float y) {
    auto m = std::make_shared<Mesh>(*flatGroundMesh(5, 2));
    for (Vec3& p : m->positions) p.y = y;
    return MeshPtr(m);
  };
  // Heights are fractions of size.y: 0.125 * 4 gives a surface at 0.5 and 0.5 * 4 one at 2. A
  // resolution of 2 needs 2 * 2 = 4 samples.
  auto flat = [](float height) {
    auto d = std::make_shared<TerrainData>();
    d->resolution = 2;
    d->size = {10, 4, 10};
    d->heights.assign(4, height);
    return d;
  };
  // Every row is set up so that the top surface rises from 0.5 to 2, which lets one downward line
  // check all kinds of shape.
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> make, change;
    float topBefore, topAfter;
  };
  const Case cases[] = {
      {"box size", [](SceneObject& o) { o.addComponent<BoxCollider>(); },
       [](SceneObject& o) { o.getComponent<BoxCollider>()->size = {4, 4, 4}; }, 0.5f, 2},
      {"sphere radius", [](SceneObject& o) { o.addComponent<SphereCollider>(); },
       [](SceneObject& o) { o.getComponent<SphereCollider>()->radius = 2; }, 0.5f, 2},
      {"capsule direction",
       [](SceneObject& o) {
         // Lying along x, the capsule reaches only its radius of 0.5 upward. Turned to direction 1
         // it stands along y, and its top is at half the height, 2.
         auto& c = o.addComponent<CapsuleCollider>();
         c.height = 4;
         c.direction = 0;
       },
       [](SceneObject& o) { o.getComponent<CapsuleCollider>()->direction = 1; }, 0.5f, 2},
      {"capsule height", [](SceneObject& o) { o.addComponent<CapsuleCollider>().height = 1; },
       [](SceneObject& o) { o.getComponent<CapsuleCollider>()->height = 4; }, 0.5f, 2},
      {"mesh", [&](SceneObject& o) { o.addComponent<MeshCollider>().mesh = raised(0.5f); },
       [&](SceneObject& o) { o.getComponent<MeshCollider>()->mesh = raised(2); }, 0.5f, 2},
      {"height field",
       [&](SceneObject& o) {
         o.transform().setPosition({-5, 0, -5});  // the data's corner
         o.addComponent<TerrainCollider>().data = flat(0.125f);
       },
       [&](SceneObject& o) { o.getComponent<TerrainCollider>()->data = flat(0.5f); }, 0.5f, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PhysicsScene s;
    SceneObject& o = s.world.createObject("Shape");
    k.make(o);
    // These steps build the first shape and let it settle in, so the change below meets an
    // existing shape rather than one still waiting to be built.
    s.steps(3);
    // A miss yields -1, which is far from both expected heights, so a lost shape fails the
    // comparison. The line runs 0.1 off the centre on x and z, where a sphere of radius 0.5 is
    // about 0.48 high, inside the tolerance of 0.05.
    auto top = [&] {
      LineHit hit;
      return s.physics->linecast({0.1f, 10, 0.1f}, {0.1f, -10, 0.1f}, hit) ? hit.point.y : -1.0f;
    };
    EXPECT_NEAR(top(), k.topBefore, 0.05f);  // Bullet's convex cast is that close on curves
    k.change(o);
    // A single step has to be enough for the rebuild.
    s.steps(1);
    EXPECT_NEAR(top(), k.topAfter, 0.05f);
  }
}

// The start at the origin lies inside each shape, and the shape ends before the near box begins at
// x = 4.5. A correct line test therefore passes out of it and reports the box.
TEST(PhysicsLine, ColliderContainingTheStartIsNotReported) {
  struct Case {
    const char* name;
    void (*make)(SceneObject&);
  };
  const Case cases[] = {
      {"box",
       [](SceneObject& o) {
         // Centred at x = 1, the box spans -0.5 to 2.5 and so contains the origin. The sphere of
         // radius 1.5 covers the same stretch of the axis.
         o.addComponent<BoxCollider>().size = {3, 3, 3};
       }},
      {"sphere", [](SceneObject& o) { o.addComponent<SphereCollider>().radius = 1.5f; }},
      {"capsule along x",
       [](SceneObject& o) {
         // The capsule spans x from -1 to 3. The origin is in its straight middle part, half a
         // metre from either side wall.
         auto& c = o.addComponent<CapsuleCollider>();
         c.radius = 0.5f;
         c.height = 4;
         c.direction = 0;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Row r;
    SceneObject& around = r.world.createObject("Around");
    around.transform().setPosition({1, 0, 0});
    k.make(around);
    LineHit hit;
    ASSERT_TRUE(r.physics->linecast({0, 0, 0}, {20, 0, 0}, hit));
    EXPECT_EQ(hit.object, &r.near);
    // From outside, the same shape is hit.
    ASSERT_TRUE(r.physics->linecast({-5, 0, 0}, {20, 0, 0}, hit));
    EXPECT_EQ(hit.object, &around);
  }
}

// Both colliders belong to one body on the parent, so the line test has to name the child whose
// shape was hit, not the object that carries the body.
TEST(PhysicsLine, ReportsTheChildColliderOfABodyAtItsCurrentPose) {
  PhysicsScene s;
  SceneObject& cart = s.world.createObject("Cart");
  cart.transform().setPosition({0, 50, 0});
  cart.addComponent<RigidBody>();
  SceneObject& front = cart.createChild("Front");
  front.transform().setLocalPosition({0, 0, 1});
  front.addComponent<BoxCollider>().size = {1, 1, 1};
  SceneObject& back = cart.createChild("Back");
  back.transform().setLocalPosition({0, 0, -1});
  back.addComponent<SphereCollider>();
  LineHit hit;
  // The front box spans z from 0.5 to 1.5 and the back sphere from -1.5 to -0.5, so the child that
  // is met first depends on the direction of the line.
  ASSERT_TRUE(s.physics->linecast({0, 50, 10}, {0, 50, -10}, hit));
  EXPECT_EQ(hit.object, &front);
  ASSERT_TRUE(s.physics->linecast({0, 50, -10}, {0, 50, 10}, hit));
  EXPECT_EQ(hit.object, &back);
  EXPECT_NEAR(hit.point.z, -1.5f, 1e-2f);
  s.steps(25);  // falls about 1.2 m, out of the old line
  // The height is read back from the transform, so the test doesn't depend on the exact fall. The
  // shapes reach 0.5 m up from the origin, and a drop of 1.2 m takes them clear of the line at y =
  // 50.
  float y = cart.transform().position().y;
  ASSERT_TRUE(s.physics->linecast({0, y, 10}, {0, y, -10}, hit));
  EXPECT_EQ(hit.object, &front);
  EXPECT_FALSE(s.physics->linecast({0, 50, 10}, {0, 50, -10}, hit)) << "nothing left where it was";
}

// Whatever game code moves between steps is where a line test looks after the next step, and
// nowhere else: the physics must notice every way a collider's pose can change.
TEST(PhysicsLine, MovedCollidersAreFoundWhereTheyWereMovedTo) {
  // A kinematic body at (10, 0, 0) with nothing on it yet.
  static constexpr auto carrier = [](PhysicsScene& s) -> SceneObject& {
    // The lambda is static, so the captureless builders below can call it without capturing it.
    // The body is kinematic and stays at x = 10 until a script moves it.
    SceneObject& c = s.world.createObject("Carrier");
    c.transform().setPosition({10, 0, 0});
    c.addComponent<RigidBody>().setKinematic(true);
    return c;
  };
  // Building and moving are separate so that steps can run in between. The build function hands
  // back the move as a closure, which refers to objects held by the scene's world.
  struct Case {
    const char* name;
    // Builds the thing at (10, 0, 0); returns what to move to (10, 0, 5) and how.
    std::function<void(PhysicsScene&, std::function<void()>&)> build;
  };
  const Case cases[] = {
      {"static collider moved by script",
       [](PhysicsScene& s, std::function<void()>& move) {
         SceneObject& o = s.box("Mover", {10, 0, 0}, {1, 1, 1});
         move = [&o] { o.transform().setPosition({10, 0, 5}); };
       }},
      {"static collider under a moved parent",
       [](PhysicsScene& s, std::function<void()>& move) {
         // Only the parent's transform is touched. The mover keeps its local (10, 0, 0) and ends
         // up at (10, 0, 5), so watching the collider's own local position would miss the change.
         SceneObject& parent = s.world.createObject("Parent");
         SceneObject& o = parent.createChild("Mover");
         o.transform().setLocalPosition({10, 0, 0});
         o.addComponent<BoxCollider>();
         move = [&parent] { parent.transform().setPosition({0, 0, 5}); };
       }},
      {"kinematic body moved by script",
       [](PhysicsScene& s, std::function<void()>& move) {
         SceneObject& o = s.box("Mover", {10, 0, 0}, {1, 1, 1});
         o.addComponent<RigidBody>().setKinematic(true);
         move = [&o] { o.transform().setPosition({10, 0, 5}); };
       }},
      {"trigger riding a kinematic body",
       [](PhysicsScene& s, std::function<void()>& move) {
         SceneObject& c = carrier(s);
         // The trigger is found because line tests include triggers unless told otherwise. It has
         // no transform change of its own and must follow the carrier.
         c.createChild("Mover").addComponent<BoxCollider>().isTrigger = true;
         move = [&c] { c.transform().setPosition({10, 0, 5}); };
       }},
      {"collider moved within its body",
       [](PhysicsScene& s, std::function<void()>& move) {
         SceneObject& o = carrier(s).createChild("Mover");
         o.addComponent<BoxCollider>();
         // The reverse of the previous case: the body stays where it is and the collider shifts
         // inside it, so comparing body poses alone would not show the move.
         move = [&o] { o.transform().setLocalPosition({0, 0, 5}); };
       }},
      {"collider put under a moved parent",
       [](PhysicsScene& s, std::function<void()>& move) {
         SceneObject& parent = s.world.createObject("Parent");
         parent.transform().setPosition({0, 0, 5});
         // There is no mover until this runs. It is assembled outside any world, collider
         // included, and adoptChild takes ownership, so the physics must pick up a collider that
         // arrives with its object. Its local (10, 0, 0) under the parent at z = 5 gives the same
         // final place as the other cases.
         move = [&parent] {
           auto o = std::make_unique<SceneObject>("Mover");
           o->transform().setLocalPosition({10, 0, 0});
           o->addComponent<BoxCollider>();
           parent.adoptChild(std::move(o));
         };
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PhysicsScene s;
    // Declared after the scene, so the closure with its references into the world is destroyed
    // first.
    std::function<void()> move;
    k.build(s, move);
    // Puts the collider at its old place in the simulation, so that the move has something to go
    // stale.
    s.steps(3);
    move();
    s.steps(1);
    LineHit hit;
    // The result is kept and checked with EXPECT because an ASSERT would leave the whole test and
    // skip the remaining cases. The hit is read only when there was one.
    const bool found = s.physics->linecast({0, 0, 5}, {20, 0, 5}, hit);
    EXPECT_TRUE(found);
    if (found) {
      EXPECT_EQ(hit.object->name(), "Mover");
      EXPECT_NEAR(hit.point.x, 9.5f, 1e-3f);
    }
    EXPECT_FALSE(s.physics->linecast({0, 0, 0}, {20, 0, 0}, hit)) << "still seen where it was";
    // Further steps could still write an old simulated pose back over the move, and this check
    // would catch that.
    s.steps(2);  // and it stays where it was put
    EXPECT_TRUE(s.physics->linecast({0, 0, 5}, {20, 0, 5}, hit));
  }
}

TEST(PhysicsLine, HitsMeshesAndHeightFieldsWhereTheyAre) {
  PhysicsScene s;
  s.ground(50, 4);
  auto data = std::make_shared<TerrainData>();
  data->resolution = 3;
  data->size = {100, 10, 100};
  // Three samples per row, rows following z. Scaled by the height of 10 they give 0, 5 and 10 at z
  // = 0, 50 and 100, one even slope, so the way a cell is split into triangles cannot change the
  // result.
  data->heights = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};  // rises along z
  SceneObject& hill = s.world.createObject("Hill");
  // The position is the corner of the field, not its middle, which is why the rays below add the
  // sample position directly to (200, 300).
  hill.transform().setPosition({200, 5, 300});
  hill.addComponent<TerrainCollider>().data = data;

  LineHit hit;
  ASSERT_TRUE(s.physics->raycast({3, 10, -7}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.object->name(), "Ground");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  // The same surface from below: the normal turns to face the side the ray came from, so it points
  // down here.
  ASSERT_TRUE(s.physics->raycast({3, -10, -7}, {0, 1, 0}, 20, hit)) << "meshes are solid from both sides";
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);

  // At (10, 10), for instance, the slope is 1 m high, and with the hill's own y of 5 the hit is at
  // 6. The points have different x and z, so swapped axes would show.
  for (Vec2 at : {Vec2(10, 10), Vec2(50, 75), Vec2(90, 40)}) {
    ASSERT_TRUE(s.physics->raycast({200 + at.x, 100, 300 + at.y}, {0, -1, 0}, 200, hit));
    EXPECT_EQ(hit.object, &hill);
    EXPECT_NEAR(hit.point.y, 5 + data->sampleHeight(at.x, at.y), 1e-3f);
  }
}

TEST(PhysicsLine, ScreenPointToRayFollowsTheCamera) {
  World world;
  SceneObject& eye = world.createObject("Camera");
  eye.transform().setPosition({1, 2, 3});
  eye.transform().setRotation(angleAxisDegrees(90, {0, 1, 0}));  // looking along +x
  Camera& cam = eye.addComponent<Camera>();
  cam.fieldOfView = 60;
  cam.nearClip = 0.5f;
  // No physics world is created in this test: screenPointToRay is static and needs just the camera
  // and the screen size.
  const Vec2 screen(800, 600);

  Ray centre = PhysicsWorld::screenPointToRay(cam, {400, 300}, screen);
  EXPECT_NEAR(centre.direction.x, 1.0f, 1e-5f);
  EXPECT_NEAR(centre.origin.x, 1.5f, 1e-5f) << "starts on the near plane";
  // Screen y grows upward, so 600 is the top edge and 0 the bottom one.
  Ray top = PhysicsWorld::screenPointToRay(cam, {400, 600}, screen);
  EXPECT_NEAR(glm::degrees(std::asin(top.direction.y)), 30.0f, 1e-3f) << "half the vertical field of view";
  Ray bottomLeft = PhysicsWorld::screenPointToRay(cam, {0, 0}, screen);
  EXPECT_LT(bottomLeft.direction.y, 0.0f);
  EXPECT_GT(bottomLeft.direction.z, 0.0f) << "the camera's left is +z when it looks along +x";
}

// Picking must hit what the renderer shows under the pointer: both make the same ray.
TEST(PhysicsLine, ScreenPointToRayMatchesTheRenderedView) {
  World world;
  SceneObject& eye = world.createObject("Camera");
  eye.transform().setPosition({-4, 3, 2});
  // Pitch and yaw together keep the view off the world axes, so a swapped or mirrored axis cannot
  // cancel out.
  eye.transform().setRotation(eulerDegrees(20, 130, 0));
  Camera& cam = eye.addComponent<Camera>();
  cam.fieldOfView = 50;
  const Vec2 screen(1280, 720);
  // The view gets the aspect ratio of the same screen, 1280 / 720. A different ratio would spread
  // the two sets of rays apart toward the left and right edges.
  CameraView view = cameraView(cam, screen.x / screen.y);
  // The centre, two opposite corners and an uneven point: the centre alone would agree even with a
  // wrong field of view or aspect.
  for (Vec2 pixel : {Vec2(640, 360), Vec2(0, 0), Vec2(1280, 720), Vec2(100, 650)}) {
    Ray picked = PhysicsWorld::screenPointToRay(cam, pixel, screen);
    Ray drawn = screenToRay(view, pixel, screen);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(picked.direction[i], drawn.direction[i], 1e-4f) << pixel.x << "," << pixel.y;
      EXPECT_NEAR(picked.origin[i], drawn.origin[i], 1e-3f) << pixel.x << "," << pixel.y;
    }
  }
}

}  // namespace
}  // namespace kart::physics_test
