#pragma once
// The yes/no panel for its two uses: 0 reset all saved data (then the menu starts as on a first
// run), 1 quit the game.
#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class PanelRemoveAndExit : public Component {
 public:
  std::array<Ref<UiText>, 3> texts;  // question, yes label, no label
  Ref<Collider> coll;                // switched off whenever the panel closes
  std::int32_t index = 0;            // 0 reset, 1 quit; back to 0 on closing

  // Called by the opening buttons before the panel is activated.
  void SetIndex(int a) { index = a; }
  // Index 1 quits the game; index 0 deletes the whole store and reloads the menu.
  void Yes();
  // With index 1, switches the garage kart's collider back on.
  void No();

  // Writes the question and the answers.
  void onEnable() override;
  void onDisable() override;
};

}  // namespace kart
