#pragma once
// The game's own pictures and sounds, generated at load instead of shipped as files, and put
// into the engine's asset registry by name. registerGameArt() fills it with all of them; call it
// once at start-up (again is harmless), before a renderer or sound backend starts.
//
// Textures (repeating): "checker", "asphalt", "road", "grass", "ground" (grey grass, for a
// tinted terrain), "sand", "dirt", "wood", "metal", "brick", "concrete", "water", "curb",
// "leaves", "chequer" (black and white), "rock" (light, to be tinted), the barriers' paints
// "curb_blue", "planks" and "wall_band" (concrete under a chevron band), "kart0".."kart2" (the
// kart's liveries) and "wheel0".."wheel2" (its wheel sets; see kart_paint.h for both).
// Sprites: the HUD's, the menu's and the loading screen's pictures (sprites.cpp lists them);
// white and tinted by the image's colour, except the gold coin and the three 16:9 loading
// pictures "intro0".."intro2" (stand-ins where the game's own captures cannot be made).
// Clips, mono 16-bit: "engine1", "engine2" (engine layers, looping), "motor" (the engine's
// audible voice, looping), "skid" (sliding tyres, looping), "music" and "race_music" (the menu's and the race's
// themes, looping after 64 seconds), and the
// one-shots "coin", "click", "tick", "explosion", "error", "purchase", "impact", "gasoline",
// "checkpoint", "finish" (a lap completed), "heal", "kit" (a first-aid kit used), "launch" (a tank's
// gun), "force_field", "scrape" (a hard barrier hit).
// Skies: "sky0" a clear day with fair-weather clouds, "sky1" a warm evening.
#include "platform/procedural/asset_registry.h"

namespace kart {

void registerGameArt(AssetRegistry& registry = AssetRegistry::shared());

// The parts of registerGameArt(), one per kind.
void registerTextures(AssetRegistry& registry);
void registerSprites(AssetRegistry& registry);
void registerClips(AssetRegistry& registry);
void registerSkies(AssetRegistry& registry);

}  // namespace kart
