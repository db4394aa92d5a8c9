// The follow camera: the preferred point, pulling in in front of obstacles, the see-through
// names, the floor height and the inverted report to the hint; and the steadied view drawn
// from it when a hit throws the kart about.
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/render/camera_math.h"
#include "race/camera_follow_controller.h"
#include "race/camera_steady.h"
#include "race_fixture.h"

namespace kart::test {
namespace {

// Sets up a kart at (0, 0.5, 0) with the camera's preferred point as its child at (0, 2, -6). The
// point therefore stands at (0, 2.5, -6) while the kart is level, and swings round with it when it
// turns or rolls.
class RaceFollowCamera : public RaceTest {
 protected:
  void SetUp() override {
    physics = PhysicsWorld::create(world);
    kartObject = &world.createObject("Kart");
    kartObject->transform().setPosition({0, 0.5f, 0});
    point = &kartObject->createChild("CameraPoint");
    point->transform().setLocalPosition({0, 2, -6});
    SceneObject& c = world.createObject("Camera");
    cam = &c.addComponent<Camera>();
    follow = &c.addComponent<CameraFollowController>();
    follow->maxLength = point;
    follow->objectToFollow = kartObject;
    camera = &c;
  }
  // The physics member is destroyed before the base part of the fixture, so its hooks are taken
  // out of the world first. Otherwise the world could be left holding hooks to a destroyed object.
  ~RaceFollowCamera() override {
    world.removeHooks(physics.get());
  }
  // The box is 0.5 thick, so its face towards the kart lies 0.25 nearer than z: a wall at -3 has
  // its face at -2.75. It spans heights -1 to 3, enough to cross the line from the kart to the
  // point.
  SceneObject& wall(const std::string& name, float z) {
    SceneObject& w = world.createObject(name);
    w.transform().setPosition({0, 1, z});
    w.addComponent<BoxCollider>().size = {10, 4, 0.5f};
    return w;
  }
  Vec3 camPos() const { return camera->transform().position(); }

  std::unique_ptr<PhysicsWorld> physics;
  SceneObject* kartObject = nullptr;
  SceneObject* point = nullptr;
  SceneObject* camera = nullptr;
  Camera* cam = nullptr;
  CameraFollowController* follow = nullptr;
};

TEST_F(RaceFollowCamera, WithAClearViewItSitsOnThePointAndLooksAtTheKart) {
  // Switched off first, so that finding it on shows the clear view turned it back on.
  cam->useOcclusionCulling = false;
  step();
  EXPECT_LT(glm::distance(camPos(), Vec3(0, 2.5f, -6)), 1e-4f);
  EXPECT_TRUE(cam->useOcclusionCulling);
  const Vec3 look = glm::normalize(Vec3(0, 0.5f, 0) - camPos());
  EXPECT_GT(glm::dot(camera->transform().forward(), look), 0.9999f);
  EXPECT_LT(std::abs(camera->transform().right().y), 1e-4f) << "world up stays up";
}

TEST_F(RaceFollowCamera, AWallBringsItInStraightBehindTheKartAtThePointsHeight) {
  SceneObject& w = wall("Barrier", -3);
  step(2);
  // The segment from the kart (0, 0.5, 0) to (0, 2.5, -6) meets the wall's face z = -2.75.
  const float t = 2.75f / 6;
  // t is about 0.458 and the full segment about 6.32 long, so d is about 2.9. That slanted length
  // is laid out horizontally behind the kart, while the height stays at the point's 2.5 instead of
  // sliding down the segment.
  const float d = glm::length(Vec3(0, 2, -6) * t);
  EXPECT_LT(glm::distance(camPos(), Vec3(0, 2.5f, -d)), 0.06f);
  EXPECT_FALSE(cam->useOcclusionCulling);

  world.destroy(w);
  step(2);
  EXPECT_LT(glm::distance(camPos(), Vec3(0, 2.5f, -6)), 1e-4f);
  EXPECT_TRUE(cam->useOcclusionCulling);
}

TEST_F(RaceFollowCamera, PickUpsFieldsAndTankPartsDoNotPushItInAndHideWhatIsBehind) {
  for (const char* name : {"TankCtrl", "WheelCol", "Gasoline", "HealthField"}) {
    // The see-through wall stands between the kart and the barrier, so it is met first. The
    // barrier at -4 would pull the camera in if it stood alone.
    SceneObject& seeThrough = wall(name, -1.5f);
    SceneObject& behind = wall("Barrier", -4);
    // A clear view would set this to true and a blocking wall to false. Starting from false tells
    // a see-through hit apart from a clear view.
    cam->useOcclusionCulling = false;
    step(2);
    EXPECT_LT(glm::distance(camPos(), Vec3(0, 2.5f, -6)), 1e-4f) << name;
    EXPECT_FALSE(cam->useOcclusionCulling) << name << ": the switch is left alone";
    world.destroy(seeThrough);
    world.destroy(behind);
    step();
  }
}

TEST_F(RaceFollowCamera, BelowTwoTenthsItStaysAtThatHeightAndReportsTheKartInverted) {
  kartObject->transform().setRotation(eulerDegrees(0, 0, 180));  // on its roof: the point is below
  step();
  EXPECT_FLOAT_EQ(camPos().y, 0.2f);
  EXPECT_NEAR(camPos().z, -6, 1e-4f);
  EXPECT_TRUE(race->isInverted);
  // The aim is taken from the point's own place, 0.5 - 2 = -1.5, and not from the lifted height of
  // 0.2.
  const Vec3 look = glm::normalize(Vec3(0, 0.5f, 0) - Vec3(0, -1.5f, -6));
  EXPECT_GT(glm::dot(camera->transform().forward(), look), 0.9999f) << "the look is not redone after the lift";

  kartObject->transform().setRotation(identityRotation());
  step();
  EXPECT_FALSE(race->isInverted);
  // The report depends on the point's height and not on the kart's rotation, which is level here.
  // An offset of -0.29 puts the point at 0.21, above the 0.2 limit, and -0.31 puts it at 0.19,
  // below it.
  struct Case {
    float pointY;
    bool inverted;
  } cases[] = {{-0.29f, false}, {-0.31f, true}, {0, false}};
  for (const Case& c : cases) {
    point->transform().setLocalPosition({0, c.pointY, -6});  // the kart stands at 0.5
    step();
    EXPECT_EQ(race->isInverted, c.inverted) << c.pointY;
    EXPECT_GE(camPos().y, 0.2f);
  }
}

TEST_F(RaceFollowCamera, AKartThrownNoseUpDoesNotDragTheDrawnViewUnderIt) {
  auto& steady = camera->addComponent<CameraSteady>();
  steady.kart = kartObject;
  steady.point = point;
  step(5);
  const CameraView level = cameraView(*cam, 16.0f / 9);
  EXPECT_LT(glm::distance(level.position, camPos()), 1e-4f) << "a level kart's view is the follow camera's";

  // A hard hit at a wall throws the nose up 50 degrees within a step; the follow camera's point
  // swings down behind and under the kart.
  const float up = glm::radians(50.0f);
  // Pitched 50 degrees, the point drops to 0.5 + 2 cos 50 - 6 sin 50, about -2.8. The follow
  // camera is then held at its floor of 0.2, which is why it stays under 0.5 below.
  kartObject->transform().setRotation(lookRotation({0, std::sin(up), std::cos(up)}));
  // Checks each frame after the hit, since a view that dips for a moment and recovers would pass a
  // check at the end alone.
  for (int frame = 0; frame < 15; ++frame) {
    step();
    EXPECT_LT(camPos().y, 0.5f) << "the follow camera itself still goes where it always did";
    const CameraView drawn = cameraView(*cam, 16.0f / 9);
    const Vec3 look = glm::normalize(Vec3(0, 0.5f, 0) - drawn.position);
    EXPECT_GT(drawn.position.y, 1.5f) << frame;
    EXPECT_LT(look.y, 0) << "it looks down at the kart, never up into it; frame " << frame;
    EXPECT_LE(std::abs(steady.steadyPitch()), CameraSteady::kMaxPitch);
    // The view matrix turns world directions into camera ones, where forward is -z. Its inverse
    // brings -z back as the aim in the world.
    const Vec3 drawnForward = glm::inverse(glm::mat3(drawn.view)) * Vec3(0, 0, -1);
    EXPECT_GT(glm::dot(glm::normalize(drawnForward), look), 0.999f) << "aimed at the kart; frame " << frame;
  }
}

// The drawn view's place and aim, as the renderer takes them.
struct Drawn {
  Vec3 position, forward, right;
};
Drawn drawnView(const Camera& cam) {
  const CameraView v = cameraView(cam, 16.0f / 9);
  const glm::mat3 toWorld = glm::inverse(glm::mat3(v.view));
  return {v.position, glm::normalize(toWorld * Vec3(0, 0, -1)), glm::normalize(toWorld * Vec3(1, 0, 0))};
}

TEST_F(RaceFollowCamera, AKartRolledOrThrownAboutIsDrawnFromBehindAndAboveAtTheUsualDistance) {
  SceneObject& floor = world.createObject("Floor");
  // With a height of 1 and its centre at -0.5, the floor's top is at 0, half a unit below the
  // kart's origin.
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<BoxCollider>().size = {60, 1, 60};
  auto& steady = camera->addComponent<CameraSteady>();
  steady.kart = kartObject;
  steady.point = point;
  const Vec3 kartPos(0, 0.5f, 0);
  const float usualDistance = glm::length(Vec3(0, 2, -6));
  struct Pose {
    const char* name;
    Vec3 forward, up;  // the kart's, as a hard hit leaves it
  } poses[] = {
      {"on its side", {0, 0, 1}, {1, 0, 0}},
      {"past its side", {0, 0, 1}, {0.87f, -0.5f, 0}},
      {"on its roof", {0, 0, 1}, {0, -1, 0}},
      {"standing on its tail, the floor close behind", {0, 0.97f, 0.26f}, {0, 0.26f, -0.97f}},
      {"nose up, rolled and turned", {0.5f, 0.64f, 0.59f}, {0.5f, 0.32f, -0.8f}},
      {"nose down", {0, -0.5f, 0.87f}, {0, 0.87f, 0.5f}},
  };
  for (const Pose& p : poses) {
    // Returns to level for 30 steps, so that a pose is not judged on what the one before it left
    // behind.
    kartObject->transform().setRotation(identityRotation());
    step(30);
    kartObject->transform().setRotation(lookRotation(glm::normalize(p.forward), glm::normalize(p.up)));
    const Vec3 f = kartObject->transform().forward();
    // Behind is measured from the heading alone, with the pitch flattened out: standing on its
    // tail, the kart still heads along +z. A pose pointing exactly straight up would leave a zero
    // vector here, which cannot be normalized.
    const Vec3 behind = -glm::normalize(Vec3(f.x, 0, f.z));
    for (int frame = 0; frame < 15; ++frame) {
      step();
      const Drawn d = drawnView(*cam);
      const Vec3 toCamera = d.position - kartPos;
      EXPECT_GE(toCamera.y, 2 - 1e-3f) << p.name << ": never below its usual height over the kart; frame " << frame;
      EXPECT_NEAR(glm::length(toCamera), usualDistance, 1e-3f) << p.name << "; frame " << frame;
      EXPECT_GT(glm::dot(glm::normalize(Vec3(toCamera.x, 0, toCamera.z)), behind), 0.999f) << p.name << ": behind it; frame " << frame;
      EXPECT_GT(glm::dot(d.forward, -glm::normalize(toCamera)), 0.999f) << p.name << ": aimed at the kart; frame " << frame;
      EXPECT_LT(std::abs(d.right.y), 1e-3f) << p.name << ": the horizon stays level; frame " << frame;
    }
  }
}

TEST_F(RaceFollowCamera, TheDrawnViewComesInFrontOfAWallButNotOfAPickUp) {
  auto& steady = camera->addComponent<CameraSteady>();
  steady.kart = kartObject;
  steady.point = point;
  // On its side the kart carries the point round to (2, 0.5, -6). The expected places below
  // instead use the height and line of a level kart.
  kartObject->transform().setRotation(lookRotation({0, 0, 1}, {1, 0, 0}));  // on its side
  // The segment from the kart (0, 0.5, 0) to the drawn point (0, 2.5, -6) meets the wall's face
  // z = -2.75: the view comes to that distance straight behind the kart, at the point's height.
  const float wallDistance = glm::length(Vec3(0, 2, -6) * (2.75f / 6));
  struct Case {
    const char* name;
    Vec3 drawnAt;
  } cases[] = {{"Barrier", {0, 2.5f, -wallDistance}}, {"Gasoline", {0, 2.5f, -6}}};
  for (const Case& c : cases) {
    SceneObject& w = wall(c.name, -3);
    step(2);
    EXPECT_LT(glm::distance(drawnView(*cam).position, c.drawnAt), 0.06f) << c.name;
    // Removed before the next case, or the barrier would still block the view when the pick-up is
    // tried.
    world.destroy(w);
    step();
  }
}

}  // namespace
}  // namespace kart::test
