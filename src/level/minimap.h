#pragma once
// The course seen from above in a corner of the race screen: its outline is a picture drawn when
// the scene is built; this moves the kart's arrow over it and the marker of the checkpoint to
// pass next, every frame. It stands beside the road right of the kart on a wide screen; on a
// narrower one the kart is drawn nearer that place, and the map moves to the screen's left,
// beside the checkpoint button; on a tall one, where the road runs up the middle, to the top
// right corner.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "race/race_state.h"

namespace kart {

class Minimap : public Component {
 public:
  Ref<SceneObject> kart;                    // what the arrow follows
  std::vector<Ref<SceneObject>> checkpoints;  // by number
  Ref<SceneObject> kartArrow;               // a UI element on the map, pointing up at heading +z
  Ref<SceneObject> nextMarker;              // a UI element on the map
  // The middle of the world's (x, z) rectangle that the map shows, its width in world units and
  // the map's in canvas units (the same scale both ways).
  Vec2 worldCentre{0.0f};
  float worldWidth = 1;
  float mapWidth = 1;
  // Where the map's own rectangle is anchored and placed (canvas units) on screens at least
  // `fromAspect` wide for their height.
  struct Place {
    float fromAspect = 0;
    Vec2 anchor{1.0f, 0.5f};
    Vec2 position{0.0f};
    float scale = 1;
  };
  std::vector<Place> places;  // the widest first; the first that suits the screen is taken

  void awake() override;
  void update() override;

  // Where a world point falls on the map, from the map's centre, in canvas units (+y is +z).
  Vec2 toMap(Vec3 p) const;

 private:
  Ref<RaceState> race_;
};

}  // namespace kart
