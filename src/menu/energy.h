#pragma once
// The charge bar of the energy display, on "Charge": asks the web service for its time, books the
// regeneration (one unit per 600 s, five at most) into the store, counts down to the next unit and
// shows the units as five coloured cells, or an error in their place when the service gave no time.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"
#include "platform/web/web_client.h"

namespace kart {

class PanelShop;

class Energy : public Component {
 public:
  static constexpr std::int32_t timerTime = 600;  // seconds per unit

  // --- Set in the scene.
  Ref<PanelShop> panelShop;
  Ref<SceneObject> plus;          // the plus button, shown while the service time is known
  Ref<UiText> timer;              // countdown to the next unit, mm:ss
  Ref<UiText> error;              // shown in place of the cells when there is no service time
  std::array<Color, 5> colors{};  // of each cell that holds a unit
  std::array<Ref<UiImage>, 5> cells{};

  // What the store holds of the regeneration.
  struct Booking {
    std::int32_t energy = 0;
    std::int32_t seconds = 0;
    std::int32_t lastSession = 0;
    bool operator==(const Booking&) const = default;
  };
  // Books the time from `lastSession` to `answer` (service seconds). Units come for each whole 600
  // seconds beyond the first 600 earned, up to five; time earned while full is dropped. Sums that
  // leave 32 bits stop at its ends instead of wrapping.
  static Booking Book(Booking stored, std::int32_t answer);
  // The service's time in a response body: a whole, non-negative decimal number that fits 32 bits,
  // optionally surrounded by white space. Anything else is no answer.
  static std::optional<std::int32_t> parseServiceTime(std::string_view body);
  // "09:59" for 599 seconds; negative spans show as 00:00, long ones keep counting minutes.
  static std::string formatTimer(std::int64_t seconds);

  // Starts the energy routine: the time query, the booking, the countdown.
  void start() override;
  // Coming back to the game (after its first second) asks the service again.
  void onApplicationFocus(bool focused) override;

  // Restarts the energy routine from the time query, e.g. after a refill.
  void StartWait();
  // Stores the service time reached so far ("LastSession"), before a race spends a unit.
  void SetLastSession();
  // Colours the first `count` cells (clamped to 0..5).
  void SetCharge(int count);
  // Hides the cells and the plus button and shows the connection error in their place.
  void SetError();

  // Seconds counted since the energy became full in this visit.
  std::int32_t seconds = 0;
  // Service time of the last successful answer.
  std::int32_t ConvertSeconds = 0;
  // Time left until the next unit, in seconds.
  std::int64_t timeLeft = 0;

 private:
  Routine EnergyRoutine();
  void setSizes(Vec2 frame, std::optional<Vec2> charge);
  void showCells(bool on);

  WebRequest www;
  std::uint8_t i = 0;
};

}  // namespace kart
