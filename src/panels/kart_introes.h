#pragma once
// The loading screen's pictures show the game itself: the player's kart on the track and a
// stretch of the lap, as the race last captured them (IntroShots), and the garage, captured from
// `garage` each time the screen comes up in the menu. Each time the screen is activated, before
// its loader picks a picture, the three are set to those captures; a picture not captured yet
// shows another capture, and where nothing could be captured (a renderer that cannot) the
// illustrations drawn in the livery of the saved "Kart" choice stand in ("intro0_1" is picture 0
// in livery 1). On the loader's object.
#include <array>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kart {

class Camera;
class LoadScene;

// The captures' sprite names, in the order of the loader's pictures.
namespace intro_shots {
inline constexpr const char* kKartOnTrack = "shot_kart";
inline constexpr const char* kGarage = "shot_garage";
inline constexpr const char* kStretch = "shot_stretch";
inline constexpr std::array<const char*, 3> kPictures = {kKartOnTrack, kGarage, kStretch};
// The loading screen fits its picture as 16:9 (SizeBG); captures are made so.
inline constexpr float kAspect = 16.0f / 9.0f;
}  // namespace intro_shots

class KartIntroes : public Component {
 public:
  Ref<LoadScene> loader;
  Ref<Camera> garage;  // the menu's camera; empty where the screen comes up in the race

  void onEnable() override;
};

}  // namespace kart
