#pragma once
// Beside the results panel's figures: what the race came to. A finished race gets the winner's
// look (a gold ribbon and "FINISHED!"), a race ended early its reason ("Out of fuel",
// "Destroyed", "Time is up"); both show the best time on record. Set once, on the panel's first
// active frame, in the store's language.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class HealthController;
class KartController;

class ResultsOutcome : public Component {
 public:
  static constexpr Color kWonRibbon{0.95f, 0.7f, 0.1f, 1};
  static constexpr Color kLostRibbon{0.55f, 0.12f, 0.1f, 1};

  enum class Outcome { Finished, OutOfFuel, Destroyed, TimeIsUp };

  Ref<KartController> kart;
  Ref<HealthController> health;
  Ref<UiImage> ribbon;    // behind the panel's title
  Ref<UiText> outcome;    // "FINISHED!" or the reason
  Ref<UiText> bestTime;   // "Best time: MM:SS", hidden while there is no record

  void start() override;

  // How the race came to its end, from the race's state when the results show.
  Outcome outcomeOfRace() const;
  // The record in whole seconds as "MM:SS" (minutes beyond 99 kept whole).
  static std::string recordText(int seconds);
};

}  // namespace kart
