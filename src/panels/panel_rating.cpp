/*
 * Shows the star prompt and turns the answer into a stored number and a next step. SetStars keeps
 * no count: the colour of the star images is the only record of the choice, and Submit reads it
 * back from the fourth one. Submit and Close both end by destroying the prompt's object.
 */
#include "panels/panel_rating.h"

#include "platform/core/build_settings.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "panels/own_texts.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

constexpr int kStars = 5;
constexpr Color kLit{1, 1, 1, 1};
constexpr Color kDim{0, 0, 0, 0.5f};

}  // namespace

void PanelRating::start() {
  if (bg) bg->setActive(true);
  Store& s = store();
  if (s.getString(saved::textKey(0)).empty()) return;
  const int keys[3] = {39, 40, 35};
  for (std::size_t n = 0; n < text.size(); ++n)
    if (text[n]) text[n]->text = s.getString(saved::textKey(keys[n]));
}

void PanelRating::SetStars(int index) {
  for (int n = 0; n < kStars && static_cast<std::size_t>(n) < object().childCount(); ++n)
    if (auto* img = object().child(static_cast<std::size_t>(n)).getComponent<UiImage>()) img->color = n <= index ? kLit : kDim;
}

void PanelRating::Submit() {
  store().setInt(saved::Rating, 1);
  const UiImage* fourth = object().childCount() > 3 ? object().child(3).getComponent<UiImage>() : nullptr;
  // SetStars(3) and SetStars(4) leave child 3 exactly kLit, lower indexes leave it kDim, so this
  // one comparison separates four or five stars from fewer.
  if (fourth && fourth->color == kLit) {
    const BuildSettings* settings = world().service<BuildSettings>();
    const bool set = settings && !settings->storePage.empty();
    if (!set) logLine(name(), "no store page configured");
    // openUrl is tried only when set is true, which also means settings is not null.
    if ((!set || !world().device().openUrl(settings->storePage)) && notice)
      notice(own_texts::text(own_texts::PageNotOpened, store()));
  } else {
    if (panelReport) panelReport->setActive(true);
    if (bg) bg->setActive(false);
  }
  world().destroy(object());
}

void PanelRating::Close() {
  Store& s = store();
  // Repeated dismissals go 2, 3, 4 and stay there; a stored 1 stays 1.
  const std::int32_t r = s.getInt(saved::Rating);
  // A stored 0 (or less) means "never answered" just as a missing key does: the first dismissal
  // is 2, never 1, which would read as rated. Counting on past the last dismissal would only run
  // toward an overflow.
  if (!s.hasKey(saved::Rating) || r <= 0) s.setInt(saved::Rating, 2);
  else if (r != 1 && r < kDismissedForGood) s.setInt(saved::Rating, r + 1);
  world().destroy(object());
}

}  // namespace kart
