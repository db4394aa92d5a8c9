#include "scenes/race_ghost.h"

#include <functional>

#include "platform/ui/ui_builder.h"
#include "race/ghost_kart.h"
#include "race/kart_controller.h"
#include "saved/game_ids.h"
#include "scenes/kart_look.h"
#include "scenes/race_kart.h"

namespace kart::race_scene {

namespace {

// Pale blue and see-through, whatever the livery: it reads as "not really there".
constexpr Color kGhostTint{0.72f, 0.86f, 1.0f, 0.38f};

// The copy's objects carry names of their own: the race finds the kart's wheels and plate by
// name, and must never find the ghost's.
void makeGhostly(SceneObject& o) {
  o.setName("Ghost" + o.name());
  for (MeshRenderer* r : o.getComponents<MeshRenderer>()) {
    r->material.mainTexture.clear();
    r->material.color = kGhostTint;
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) makeGhostly(o.child(i));
}

}  // namespace

void buildGhost(SceneBuild& build, RaceParts& parts) {
  SceneObject& ghost = build.root(names::kGhost);
  auto& g = ghost.addComponent<GhostKart>();

  const KartTuning& k = kartTuning();
  KartLook look;
  look.wheelRadius = k.wheel.radius;
  look.wheelMount = k.wheelMount;
  look.wheelDrop = k.wheel.suspensionDistance;
  SceneObject& model = ghost.createChild("Model");
  const KartParts p = buildKartModel(model, look);
  // No shadow: the ghost darkens nothing, the player's kart least of all. No plate: it is
  // the best race, not a kart with an owner.
  if (p.shadow) p.shadow->setActive(false);
  if (p.plate) p.plate->setActive(false);
  makeGhostly(model);
  g.model = &model;

  if (KartController* kc = parts.kartController.get(); kc && kc->timer)
    g.split = &ui::textRect(kc->timer->object(), {.name = "GhostSplit", .anchor = {0.5f, 0}, .position = {0, -16}, .size = {200, 32}},
                            {.text = "", .size = 32, .outline = 2.5f});
}

}  // namespace kart::race_scene
