#include "scenes/race_shots.h"

#include "level/intro_shots.h"
#include "platform/render/render_components.h"
#include "scenes/race_track.h"

namespace kart::race_scene {

namespace {

// A camera that only captures: disabled, so it never draws the race.
Camera& view(SceneObject& parent, const char* name, Vec3 from, Vec3 at, float fieldOfView) {
  SceneObject& o = parent.createChild(name);
  o.transform().setPosition(from);
  o.transform().setRotation(lookRotation(at - from));
  auto& cam = o.addComponent<Camera>();
  cam.fieldOfView = fieldOfView;
  cam.farClip = 1500;
  cam.setEnabled(false);
  return cam;
}

// Looks along the road from `lateral` units right of the centre line, `up` above it, at the
// road `ahead` units further on.
Camera& alongTheRoad(SceneObject& parent, const char* name, float fraction, float lateral, float up, float ahead) {
  const race_track::CentreLine& line = race_track::centreLine();
  const race_track::Pose here = line.at(race_track::Placement{fraction, lateral});
  const race_track::Pose there = line.at(fraction * line.length() + ahead);
  return view(parent, name, here.position + Vec3(0, up, 0), there.position + Vec3(0, 1.0f, 0), 50);
}

}  // namespace

void buildIntroShots(SceneBuild& build) {
  SceneObject& root = build.root("IntroShots");
  auto& shots = root.addComponent<IntroShots>();
  // The kart on the grid from in front and to its right, low, as a photographer would stand.
  const race_track::Pose start = race_track::centreLine().at(-race_track::layout().startBehindLine);
  const Vec3 kart = start.position + Vec3(0, 0.55f, 0);
  shots.kartView = &view(root, "KartView", kart + start.forward * 5.0f - start.right * 2.6f + Vec3(0, 1.1f, 0),
                         kart + start.forward * 0.4f, 38);
  shots.stretchViews = {&alongTheRoad(root, "ForestView", 0.375f, -4.0f, 2.2f, 34),
                        &alongTheRoad(root, "HillView", 0.6f, 5.0f, 5.0f, 45),
                        &alongTheRoad(root, "LakeView", 0.82f, -5.0f, 4.5f, 50)};
}

}  // namespace kart::race_scene
