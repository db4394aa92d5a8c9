#include "panels/kart_introes.h"

#include <string>

#include "panels/load_scene.h"
#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {
constexpr int kLiveries = 3;  // the shop's karts
}  // namespace

void KartIntroes::onEnable() {
  LoadScene* l = loader.get();
  if (!l) return;
  int kart = store().getInt(saved::Kart);
  // A hand-edited store may hold any number; such a kart is drawn in the first livery.
  if (kart < 0 || kart >= kLiveries) kart = 0;
  for (std::size_t n = 0; n < l->introes.size(); ++n) l->introes[n] = Sprite{"intro" + std::to_string(n) + "_" + std::to_string(kart)};
}

}  // namespace kart
