#pragma once
// The loading screen's pictures show the player's own kart: each time the screen is activated,
// before its loader picks a picture, the three are set to those drawn in the livery of the
// saved "Kart" choice ("intro0_1" is picture 0 in livery 1). On the loader's object.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kart {

class LoadScene;

class KartIntroes : public Component {
 public:
  Ref<LoadScene> loader;

  void onEnable() override;
};

}  // namespace kart
