// The world around the course: drawn only, standing where the karts never drive, on a ground
// that lies under the road; and the garage's kart the same as the race's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/camera_math.h"
#include "platform/render/render_components.h"
#include "platform/render/render_list.h"
#include "platform/render/renderer.h"
#include "saved/saved_keys.h"
#include "race_scene_fixture.h"
#include "scenes/race_meshes.h"
#include "scenes/race_scenery.h"
#include "scenes/race_stretches.h"
#include "scenes/race_track.h"

namespace kart {
namespace {

using race_track::centreLine;
using race_track::layout;

// Nearest distance in the ground plane from p to the centre line, between its samples too.
float fromCentreLine(Vec3 p) {
  const auto& pts = centreLine().points();
  float best = 1e30f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Vec2 a(pts[i].x, pts[i].z), b(pts[(i + 1) % pts.size()].x, pts[(i + 1) % pts.size()].z), q(p.x, p.z);
    const float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
    best = std::min(best, glm::length(q - (a + (b - a) * t)));
  }
  return best;
}

// The fraction of a lap at the centre-line sample nearest to p.
float nearestFraction(Vec3 p) {
  const auto& pts = centreLine().points();
  std::size_t best = 0;
  for (std::size_t i = 1; i < pts.size(); ++i)
    if (glm::length(Vec2(p.x - pts[i].x, p.z - pts[i].z)) < glm::length(Vec2(p.x - pts[best].x, p.z - pts[best].z))) best = i;
  return static_cast<float>(best) / static_cast<float>(pts.size());
}

bool drawnOnly(const Component& c) {
  return dynamic_cast<const MeshRenderer*>(&c) || dynamic_cast<const MeshInstances*>(&c) || dynamic_cast<const BlobShadow*>(&c);
}

class RaceScenery : public test::RaceSceneTest {};

TEST_F(RaceScenery, EveryPieceIsThereAndOnlyDrawn) {
  for (const char* name : {"Trees_Pine", "Trees_Broadleaf", "Trees_Bush", "TyreStacks", "Clouds", "Grandstand",
                           "GrandstandShadow", "Gantry", "StartLine", "RoadPaint", "RoadPatches", "Shoulders", "Village",
                           "Crowd", "HayBales", "Forest", "Stream", "Bridge", "Rocks", "Lake", "Quay", "Jetty", "Reeds",
                           "TyreWalls"}) {
    SceneObject* o = world.find(name);
    ASSERT_NE(o, nullptr) << name;
    int drawn = 0, other = 0;
    o->forEachInTree([&](SceneObject& part) {
      for (const auto& c : part.components()) ++(drawnOnly(*c) ? drawn : other);
    });
    EXPECT_GT(drawn, 0) << name;
    EXPECT_EQ(other, 0) << name << ": no collider, nothing that runs in a headless race";
    if (auto* set = o->getComponent<MeshInstances>()) {
      EXPECT_GE(set->places.size(), 5u) << name;
    }
  }
}

TEST_F(RaceScenery, PlantsAndTyreStacksStandOnTheGroundBeyondTheBarriers) {
  const float barrier = layout().roadWidth * 0.5f + layout().barrierThickness;
  for (const char* name : {"Trees_Pine", "Trees_Broadleaf", "Trees_Bush", "TyreStacks", "Forest", "HayBales", "Village"}) {
    const auto& set = *world.find(name)->getComponent<MeshInstances>();
    // The widest reach of the mesh from its trunk, in the ground plane.
    float reach = 0;
    for (Vec3 v : set.mesh->positions) reach = std::max(reach, glm::length(Vec2(v.x, v.z)));
    int onRoad = 0, floating = 0;
    for (const Mat4& place : set.places) {
      const Mat4 m = set.transform().localToWorld() * place;
      const Vec3 at(m[3]);
      onRoad += fromCentreLine(at) - reach * glm::length(Vec3(m[0])) < barrier;
      floating += std::abs(at.y - race_assets::groundHeight(at.x, at.z)) > 0.15f;
    }
    EXPECT_EQ(onRoad, 0) << name << " reaching over a barrier";
    EXPECT_EQ(floating, 0) << name << " above or sunk into the ground";
  }
}

TEST_F(RaceScenery, TheGroundLiesUnderTheRoadGreenBesideItAndRisesToMountainsAllRound) {
  const float half = layout().roadWidth * 0.5f + layout().barrierThickness + 2;
  int above = 0, grey = 0, samples = 0;
  for (std::size_t i = 0; i < centreLine().points().size(); i += 3) {
    const race_track::Pose pose = centreLine().at(static_cast<float>(i) * centreLine().spacing());
    for (float side = -half; side <= half; side += 1.5f) {
      const Vec3 p = pose.position + pose.right * side;
      above += race_assets::groundHeight(p.x, p.z) > -0.2f;
      ++samples;
    }
  }
  EXPECT_EQ(above, 0) << "of " << samples << " points under the road and its barriers";

  const race_assets::Landscape& land = race_assets::landscape();
  const TerrainData& d = *land.data;
  ASSERT_EQ(d.tints.size(), d.heights.size()) << "the terrain's material is white: its colour is all in the tints";
  const int res = d.resolution;
  int low = 0, beside = 0;
  // The ground's mean colour beside each quarter of the lap: the stretches look their own.
  Vec3 mean[race_stretches::kStretches] = {};
  int count[race_stretches::kStretches] = {};
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x) {
      const Color c = d.tints[static_cast<std::size_t>(z * res + x)];
      const Vec3 p = land.corner + Vec3(d.size.x * x, 0, d.size.z * z) / static_cast<float>(res - 1);
      if (fromCentreLine(p) < 40) {
        ++beside;
        grey += !(c.g > c.r && c.g > c.b);
        const auto k = static_cast<int>(race_stretches::at(nearestFraction(p)));
        mean[k] += Vec3(c.r, c.g, c.b);
        ++count[k];
      }
      // The rim of the height field, seen from the course: the mountains hide its edge.
      const bool rim = x == 0 || z == 0 || x == res - 1 || z == res - 1;
      if (rim) low += d.heightAt(x, z) * d.size.y < 40;
    }
  // Meadows mostly, with the lake's sandy shore and the hill's scree beside them.
  EXPECT_LT(grey, beside / 5) << "of " << beside << " samples beside the course, not green";
  EXPECT_EQ(low, 0) << "rim samples lower than the mountains";
  for (int a = 0; a < race_stretches::kStretches; ++a) {
    ASSERT_GT(count[a], 10) << "stretch " << a;
    mean[a] /= static_cast<float>(count[a]);
  }
  for (int a = 0; a < race_stretches::kStretches; ++a)
    for (int b = a + 1; b < race_stretches::kStretches; ++b) {
      const Vec3 diff = glm::abs(mean[a] - mean[b]);
      EXPECT_GT(std::max({diff.x, diff.y, diff.z}), 0.03f) << "stretches " << a << " and " << b << " look alike";
    }
}

TEST_F(RaceScenery, TheGarageShowsTheRaceKartWithItsShadowUnderTheSameSun) {
  auto sunlight = [&](const char* name) {
    const Light& l = *world.find(name)->getComponent<Light>();
    return Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
  };
  const MeshPtr raceBody = world.find("KartSkin")->getComponent<MeshRenderer>()->mesh;
  const Vec3 raceSun = sunlight("Sun");
  const Vec3 raceSunDirection = world.find("Sun")->transform().forward();
  world.loadScene(kMenuScene);
  world.flushSceneLoad();

  EXPECT_EQ(world.find("KartSkin")->getComponent<MeshRenderer>()->mesh, raceBody);
  const Vec3 sun = sunlight("Light1");
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sun[i], raceSun[i], 1e-5f) << "by day, as the menu holds its first light";
  EXPECT_NEAR(glm::dot(world.find("Light1")->transform().forward(), raceSunDirection), 1.0f, 1e-5f);
  // The shadow lies on the turntable's disc, under the kart and over the disc's top face.
  const SceneObject* shadow = world.find("KartShadow");
  ASSERT_NE(shadow, nullptr);
  ASSERT_NE(shadow->getComponent<BlobShadow>(), nullptr);
  const SceneObject* disc = world.find("Disc");
  const float discTop = disc->transform().position().y + 0.02f;
  EXPECT_GT(shadow->transform().position().y, discTop);
  EXPECT_LT(shadow->transform().position().y, discTop + 0.1f);
}

// What the race asks a renderer to capture, with the camera's name and where the kart appears.
struct ShotRecorder : Renderer {
  struct Shot {
    std::string sprite, camera;
    int frame;
    Vec2 kart;  // in the picture, 0-1 from the bottom left
  };
  const World* world = nullptr;
  std::vector<Shot> shots;
  void render(const World&, RenderSize, RenderSize, double) override {}
  bool readFrame(Image&) override { return false; }
  bool capture(const World& w, const Camera& camera, const std::string& sprite, float aspect) override {
    const Vec3 kart = w.find("Kart")->transform().position();
    const ScreenPoint p = worldToScreen(cameraView(camera, aspect), kart, Vec2(aspect, 1));
    shots.push_back({sprite, camera.object().name(), static_cast<int>(w.time().frame), Vec2(p.pixel.x / aspect, p.pixel.y)});
    return true;
  }
};

// The loading screen's pictures of the race are taken on its first frames, one a frame, from
// cameras that never draw the race: the kart well inside its picture, and the stretch that the
// "LoadScene" counter picks.
TEST_F(RaceScenery, TheLoadingScreensPicturesAreTakenOnTheFirstFramesFromCamerasOfTheirOwn) {
  const char* stretches[] = {"ForestView", "HillView", "LakeView", "ForestView"};
  for (int counter = 0; counter < 4; ++counter) {
    world.loadScene(kMenuScene);
    world.flushSceneLoad();
    store.setInt(saved::LoadScene, counter);
    ShotRecorder recorder;
    world.setService<Renderer>(&recorder);
    ASSERT_TRUE(world.loadScene("race"));
    world.flushSceneLoad();
    for (int n = 0; n < 6; ++n) world.runFrame(1.0 / 60);
    world.setService<Renderer>(nullptr);
    ASSERT_EQ(recorder.shots.size(), 2u) << counter;
    EXPECT_EQ(recorder.shots[0].sprite, "shot_kart");
    EXPECT_EQ(recorder.shots[0].camera, "KartView");
    EXPECT_GT(recorder.shots[0].frame, 1) << "the first frame uploads the race's pictures";
    const Vec2 kart = recorder.shots[0].kart;
    EXPECT_TRUE(kart.x > 0.3f && kart.x < 0.7f && kart.y > 0.25f && kart.y < 0.75f) << kart.x << "," << kart.y;
    EXPECT_EQ(recorder.shots[1].sprite, "shot_stretch");
    EXPECT_EQ(recorder.shots[1].camera, stretches[counter]);
    EXPECT_EQ(recorder.shots[1].frame, recorder.shots[0].frame + 1);
    EXPECT_EQ(renderingCamera(world)->object().name(), "Camera") << "the race is drawn by its own camera";
  }
}

}  // namespace
}  // namespace kart
