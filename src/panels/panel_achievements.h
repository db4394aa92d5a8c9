#pragma once
// The achievements panel: eleven rows with progress, target and reward, a star on each reached
// achievement and a check mark on each collected reward. One press of collect pays every reached,
// uncollected reward once and hands the sum to the menu's coin count-up. The panel slides in from
// the right while the menu camera shifts sideways.
#include <array>
#include <string>
#include <cstdint>
#include <functional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"

namespace kart {

class PanelAchievements : public Component {
 public:
  static constexpr int kRows = 11;
  // The best-time row's target before the first finish: no time to compare yet.
  static constexpr std::int32_t kNoTarget = 300000;

  PanelAchievements();

  Ref<SceneObject> cam;          // the menu camera
  Vec3 offset{0, 1, -2.3f};      // where the camera slide goes; only x changes
  Ref<UiText> text;              // title
  Ref<UiText> butText;           // the collect button's label
  Ref<SceneObject> content;      // children 0-10: the rows
  Ref<UiRect> panel;             // own rectangle, taken at set-up
  Sprite star, check;
  std::array<std::int32_t, kRows> numbers{};  // targets; entry 1 is replaced at set-up
  std::array<std::int32_t, kRows> money{};    // rewards in coins
  std::array<bool, kRows> newAchiev{};        // reached, worked out at set-up
  std::int32_t i = 0;                         // the row every loop counts in
  std::int32_t count = 0;                     // progress of the row being set up
  std::int32_t AllMoney = 0;                  // rewards of one collect press
  bool isCan = true;                          // no slide under way
  // Starts the menu's coin count-up (the menu scene binds StartCamera::StartMoneyCountUp).
  std::function<void()> startMoneyCountUp;
  // Shows a short text in the menu's popup (the menu scene binds it).
  std::function<void(const std::string&)> notice;

  // First frame: texts, progress, stars and check marks of every row.
  void start() override;
  // Slides the panel in and the garage camera aside; ignored while a slide runs.
  void Open();
  // Slides the panel out and the camera back; ignored while a slide runs.
  void Close();
  // Collects every reached, uncollected reward: marks it in the store, adds the coins to
  // "MoneyPlay" and starts the menu's count-up.
  void Click();

 private:
  void Complete();
  Routine Wait(int a);
  Routine Wait2(float a);
  SceneObject* row(int n) const;
};

}  // namespace kart
