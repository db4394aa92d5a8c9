#pragma once
// The rating prompt: five stars; four or five open the game's store page, fewer the problem
// report. "Rating" records a submit (1) or how often the prompt was dismissed (2, 3, 4).
#include <array>
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class PanelRating : public Component {
 public:
  Ref<SceneObject> bg;           // shown behind the prompt
  Ref<SceneObject> panelReport;  // the problem report panel
  std::array<Ref<UiText>, 3> text;  // title, question, submit label
  // The prompt's children 0-4 are the star images, each with a button calling SetStars(n).
  // Shows a short text in the menu's popup (the menu scene binds it).
  std::function<void(const std::string&)> notice;

  // First frame after activation: shows bg; localized texts.
  void start() override;
  // Stars up to `index` (0-4) white, the rest dimmed.
  void SetStars(int index);
  // Records the rating ("Rating" 1); four stars or more open the store page (a notice says so
  // when there is none or it cannot be opened), fewer open the report panel. Then the prompt
  // removes itself.
  void Submit();
  // Counts a dismissal in "Rating" (2, 3, 4) and removes the prompt.
  void Close();

  // Dismissals past the third change nothing: the prompt never returns from 4 on.
  static constexpr int kDismissedForGood = 4;
};

}  // namespace kart
