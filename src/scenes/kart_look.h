#pragma once
// The player's kart as every scene shows it (the race, the garage): body with side pods, nose,
// seat, engine and exhaust, a seated driver in a helmet, the steering wheel, the licence plate,
// four tyres with hubs and a soft shadow under it all. Physics, controllers and sounds stay with
// the scene that needs them.
//
// The three bodies and the three wheel sets of the shop are paints of the same model: the body
// (driver included) is one mesh on the livery texture "kart<body>", the wheels one mesh on
// "wheel<wheels>". Swapping a renderer's texture name, as the garage and the race set-up do,
// therefore repaints the kart completely.
#include <array>
#include <string>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kart {

struct KartLook {
  int body = 0;    // 0..2: the livery "kart0".."kart2"
  int wheels = 0;  // 0..2: the wheel set "wheel0".."wheel2"
  std::string plateText = "KART";
  Color plateColor{1, 1, 1, 0.8f};
  float wheelRadius = 0.3f;
  Vec3 wheelMount{0.65f, 0.0f, 0.72f};  // the front right wheel's mount; the others mirror it
  float wheelDrop = 0;  // wheel centres hang this far below their mounts (the race's suspension)
  // The shadow lies this far above the wheels' lowest point: on its springs the race's kart sits
  // lower than its wheels hang; a kart on a stand sits on them.
  float shadowLift = 0.14f;
};

struct KartParts {
  Ref<SceneObject> skin;                     // "KartSkin": body and driver, the one mesh that blinks
  std::array<Ref<SceneObject>, 4> wheels{};  // "Wheel_1".."Wheel_4"; 1 and 2 in front, 1 on the left
  Ref<SceneObject> rudder;                   // "Rudder": the steering wheel, turned about its own z
  Ref<SceneObject> plate;                    // "BackNumber": the plate with its TextMesh, read from behind
  Ref<SceneObject> shadow;                   // "KartShadow": the BlobShadow on the ground under the kart
};

// Adds the model as children of `parent`, which faces +z with the wheels' mounts at y = 0.
KartParts buildKartModel(SceneObject& parent, const KartLook& look = {});

// The texture names of a look's body and wheels ("kart1", "wheel2"); out of range gives 0.
std::string liveryTexture(int body);
std::string wheelTexture(int wheels);

}  // namespace kart
