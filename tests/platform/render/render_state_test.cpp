// What a frame draws and plays, decided from the scene without a GPU or a sound card.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/camera_math.h"
#include "platform/render/particle_sim.h"
#include "platform/render/primitives.h"
#include "platform/render/render_list.h"

namespace kart {
namespace {

TEST(RenderList, GathersOnlyEnabledComponentsOfActiveObjects) {
  World world;
  SceneObject& root = world.createObject("Root");
  auto mesh = [&](const std::string& name) -> MeshRenderer& {
    auto& r = root.createChild(name).addComponent<MeshRenderer>();
    r.mesh = primitives::box();
    return r;
  };
  MeshRenderer& shown = mesh("Shown");
  mesh("Off").setEnabled(false);
  mesh("Hidden").object().setActive(false);
  root.createChild("NoMesh").addComponent<MeshRenderer>();
  auto camera = [&](int depth, bool on) -> Camera& {
    auto& c = root.createChild("Cam").addComponent<Camera>();
    c.depth = depth;
    c.setEnabled(on);
    return c;
  };
  camera(0, true);
  Camera& top = camera(3, true);
  camera(9, false);
  root.createChild("Dim").addComponent<Light>().intensity = 0.2f;
  Light& bright = root.createChild("Bright").addComponent<Light>();
  bright.intensity = 1.5f;

  RenderList list;
  list.gather(world);
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.meshes[0], &shown);
  EXPECT_EQ(list.camera, &top);
  EXPECT_EQ(list.light, &bright);
  EXPECT_EQ(list.environment, nullptr);

  shown.setEnabled(false);
  top.object().setActive(false);
  list.gather(world);
  EXPECT_TRUE(list.meshes.empty());
  EXPECT_EQ(list.camera->depth, 0);
}

// A kind of render component the list was never told of: it is asked while it is drawable.
struct NewKind : RenderComponent {
  int asked = 0;
  void addTo(RenderList&) override { ++asked; }
};

TEST(RenderList, AsksEveryRenderComponentThatIsEnabledAndNoOther) {
  World world;
  SceneObject& root = world.createObject("Root");
  NewKind& a = root.createChild("A").addComponent<NewKind>();
  NewKind& b = root.createChild("B").addComponent<NewKind>();
  NewKind& c = root.createChild("C").addComponent<NewKind>();
  RenderList list;
  auto gather = [&] {
    a.asked = b.asked = c.asked = 0;
    list.gather(world);
    return std::vector<int>{a.asked, b.asked, c.asked};
  };
  EXPECT_EQ(gather(), (std::vector<int>{1, 1, 1}));
  a.setEnabled(false);
  b.object().setActive(false);
  EXPECT_EQ(gather(), (std::vector<int>{0, 0, 1}));
  a.setEnabled(true);
  b.object().setActive(true);
  world.destroy(c.object());  // queued: gone from the list at once, from the world at frame end
  EXPECT_EQ(gather(), (std::vector<int>{1, 1, 0}));
  world.runFrame(0.02);
  a.asked = b.asked = 0;
  list.gather(world);  // the removed one's slot is dropped, and nothing dangles
  EXPECT_EQ(a.asked + b.asked, 2);
}

TEST(CameraMath, ProjectsTheLeftHandedFrameWithoutMirroring) {
  // A camera at the origin looking along +z: +x is on the right of the picture, +y at the top.
  CameraView v = cameraView(Vec3(0), identityRotation(), 60, 0.3f, 100, 16.0f / 9.0f);
  Vec2 screen(1600, 900);
  ScreenPoint ahead = worldToScreen(v, Vec3(0, 0, 10), screen);
  ScreenPoint right = worldToScreen(v, Vec3(2, 0, 10), screen);
  ScreenPoint up = worldToScreen(v, Vec3(0, 2, 10), screen);
  ASSERT_TRUE(ahead.inFront);
  EXPECT_NEAR(ahead.pixel.x, 800, 0.01f);
  EXPECT_NEAR(ahead.pixel.y, 450, 0.01f);
  EXPECT_NEAR(ahead.depth, 10, 1e-4f);
  EXPECT_GT(right.pixel.x, 800);
  EXPECT_GT(up.pixel.y, 450);
  EXPECT_FALSE(worldToScreen(v, Vec3(0, 0, -5), screen).inFront);

  Ray r = screenToRay(v, right.pixel, screen);
  Vec3 hit = r.origin + r.direction * (10 - r.origin.z) / r.direction.z;
  EXPECT_NEAR(hit.x, 2, 1e-3f);

  Frustum f = frustumOf(v.viewProjection);
  EXPECT_TRUE(f.intersectsSphere(Vec3(0, 0, 10), 1));
  EXPECT_FALSE(f.intersectsSphere(Vec3(0, 0, -10), 1));
  EXPECT_FALSE(f.intersectsSphere(Vec3(50, 0, 10), 1));
  EXPECT_TRUE(f.intersectsSphere(Vec3(0, 0, 99), 2));
}

TEST(Particles, EachPlayStartsOneBurstThatDiesOut) {
  World world;
  ParticleSystem& ps = world.createObject("Fx").addComponent<ParticleSystem>();
  ParticleSim sim;
  sim.observe(ps, Vec3(0));
  EXPECT_TRUE(sim.particles().empty());  // not played yet
  ps.play();
  sim.observe(ps, Vec3(0));
  std::size_t one = sim.particles().size();
  EXPECT_GT(one, 0u);
  sim.observe(ps, Vec3(0));  // seen again without a new play
  EXPECT_EQ(sim.particles().size(), one);
  ps.play();
  ps.play();
  sim.observe(ps, Vec3(0));
  EXPECT_EQ(sim.particles().size(), one * 3);
  for (int i = 0; i < 300; ++i) sim.step(1.0f / 60);
  EXPECT_TRUE(sim.particles().empty());

  for (const char* effect : {"sparkle", "explosion", "confetti", "unknown"}) {
    sim.burst(effect, Vec3(0, 5, 0), Color{0, 1, 0, 1});
    EXPECT_FALSE(sim.particles().empty()) << effect;
    sim.step(0.5f);
    for (const Particle& p : sim.particles()) EXPECT_GT(p.color.a, 0.0f) << effect;
    for (int i = 0; i < 300; ++i) sim.step(1.0f / 60);
  }
}

}  // namespace
}  // namespace kart
