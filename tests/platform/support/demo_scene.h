#pragma once
// A scene that shows what the presentation layer draws: lit textured meshes, a terrain, the sky
// and fog, ground marks, a world sprite, 3D text, a confetti burst, and a UI with fills, a sliced
// plate, buttons, a slider, a toggle, an input field and a line of text in each of the game's
// eight languages. Used by the screenshot test and the presentation benchmark; the game never
// ships it. It draws with the game's own textures, sprites and sky: call registerGameArt()
// (art/game_art.h) first.
#include <string>
#include <vector>

#include "platform/core/scene_registry.h"

namespace kart {

inline constexpr int kDemoScene = 90;

struct DemoOptions {
  int extraMeshes = 0;      // more meshes in rows behind the hero (benchmarks)
  int extraUiElements = 0;  // more small images and texts on the UI (benchmarks)
};

// The word "Play" in English, Russian, Chinese, Japanese, French, German, Italian and Spanish,
// shown by objects named "lang_0".."lang_7".
const std::vector<std::string>& demoPlayWords();

SceneRecipe demoSceneRecipe(const DemoOptions& options = {});
void registerDemoScene(SceneRegistry& registry, const DemoOptions& options = {});

// Objects the screenshot test looks at.
inline constexpr const char* kDemoHero = "Hero";           // a red kart-skinned box at the centre
inline constexpr const char* kDemoHalfFill = "HalfFill";   // a white image, horizontal fill 0.5
inline constexpr const char* kDemoButton = "PlayButton";
// A white plate of the round picture in nine slices over the sky, corners kDemoPlateRadius.
inline constexpr const char* kDemoPlate = "SlicedPlate";
inline constexpr float kDemoPlateRadius = 24;
inline constexpr const char* kDemoConfetti = "Confetti";
// Ground marks: a fresh strip from (0.9, -4.5) to (1.3, -2.5) on the ground, and one as wide at
// x = -1.3 that has faded out.
inline constexpr const char* kDemoMarks = "TyreMarks";

}  // namespace kart
