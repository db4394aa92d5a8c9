#include "panels/kart_introes.h"

#include <string>
#include <vector>

#include "panels/load_scene.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {
constexpr int kLiveries = 3;  // the shop's karts
}  // namespace

void KartIntroes::onEnable() {
  LoadScene* l = loader.get();
  if (!l) return;
  Renderer* renderer = world().service<Renderer>();
  // The garage as it stands now: the kart just chosen, on its turntable.
  if (renderer && garage) renderer->capture(world(), *garage, intro_shots::kGarage, intro_shots::kAspect);
  std::vector<const char*> shots;
  if (renderer)
    for (const char* name : {intro_shots::kGarage, intro_shots::kKartOnTrack, intro_shots::kStretch})
      if (renderer->captured(name)) shots.push_back(name);
  int kart = store().getInt(saved::Kart);
  // A hand-edited store may hold any number; such a kart is drawn in the first livery.
  if (kart < 0 || kart >= kLiveries) kart = 0;
  for (std::size_t n = 0; n < l->introes.size(); ++n) {
    const char* own = n < intro_shots::kPictures.size() ? intro_shots::kPictures[n] : "";
    if (renderer && renderer->captured(own))
      l->introes[n] = Sprite{own};
    else if (!shots.empty())
      l->introes[n] = Sprite{shots.front()};
    else
      l->introes[n] = Sprite{"intro" + std::to_string(n) + "_" + std::to_string(kart)};
  }
}

}  // namespace kart
