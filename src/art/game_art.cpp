/*
 * Fills the registry one kind of asset at a time, handing the same registry to each part. The sky
 * looks are built here, from red, green and blue between 0 and 1 and a cloud cover.
 */
#include "art/game_art.h"

namespace kart {

void registerGameArt(AssetRegistry& registry) {
  registerTextures(registry);
  registerSprites(registry);
  registerClips(registry);
  registerSkies(registry);
}

void registerSkies(AssetRegistry& registry) {
  SkyLook day;
  day.zenith = {0.22f, 0.45f, 0.85f};
  day.horizon = {0.72f, 0.85f, 0.97f};
  day.ground = {0.5f, 0.55f, 0.58f};
  day.cloud = {1.0f, 1.0f, 1.0f};
  day.sun = {1.0f, 0.95f, 0.85f};
  day.cloudCover = 0.4f;
  registry.addSky("sky0", day);
  SkyLook evening;
  evening.zenith = {0.16f, 0.18f, 0.42f};
  evening.horizon = {0.98f, 0.58f, 0.32f};
  evening.ground = {0.35f, 0.25f, 0.25f};
  evening.cloud = {0.95f, 0.62f, 0.55f};
  evening.sun = {1.0f, 0.7f, 0.4f};
  evening.cloudCover = 0.45f;
  registry.addSky("sky1", evening);
}

}  // namespace kart
