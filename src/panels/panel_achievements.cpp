/*
 * Set-up compares stored counters with the targets, flags the reached rows and fills in each row;
 * a press of collect works from those flags and does not read the counters again. A reward key in
 * the store marks a row as paid, so a second press does not pay it twice. Complete works on the
 * row held in the field i, which is why both loops count in that field. Panel and camera slide in
 * two separate routines, and isCan follows the panel's alone.
 */
#include "panels/panel_achievements.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "panels/own_texts.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

// Both tables go by row number, as do the counters chosen in start, so moving a row means changing
// all three.
constexpr std::array<std::int32_t, PanelAchievements::kRows> kTargets = {
    90, PanelAchievements::kNoTarget, 5, 10, 30, 5, 10, 30, 300, 500, 900};
constexpr std::array<std::int32_t, PanelAchievements::kRows> kRewards = {
    100, 150, 100, 200, 500, 200, 500, 1200, 500, 1000, 2000};
constexpr std::int32_t kBestTimeGoal = 300;  // seconds
constexpr int kShownX = -15, kHiddenX = 300;
constexpr float kCameraShown = 0.4f, kCameraHidden = 0;
constexpr float kPanelRate = 20, kCameraRate = 15;  // per second
constexpr float kCameraClose = 0.001f;

// The children of a row, by number.
enum RowPart : std::size_t { Star = 0, Description = 1, Progress = 2, Bar = 3, Reward = 4, Check = 5 };

template <class T>
T* part(SceneObject* row, RowPart n) {
  return row && n < row->childCount() ? row->child(n).getComponent<T>() : nullptr;
}

// What a row shows of its progress: the count up to the target, never past it; the best-time row
// its best time (a dash before the first finish) against the time to beat.
std::string progressText(std::int32_t row, std::int32_t count, std::int32_t target, const Store& s) {
  if (row == 1) {
    const std::string best = s.hasKey(saved::MinTime) ? std::to_string(s.getInt(saved::MinTime)) : std::string("-");
    return best + "/" + std::to_string(kBestTimeGoal);
  }
  return std::to_string(std::clamp(count, 0, target)) + "/" + std::to_string(target);
}

}  // namespace

PanelAchievements::PanelAchievements() : numbers(kTargets), money(kRewards) {}

SceneObject* PanelAchievements::row(int n) const {
  SceneObject* c = content.get();
  return c && n >= 0 && static_cast<std::size_t>(n) < c->childCount() ? &c->child(static_cast<std::size_t>(n)) : nullptr;
}

void PanelAchievements::start() {
  Store& s = store();
  if (s.hasKey(saved::achievementKey(0))) {
    if (text) text->text = s.getString(saved::textKey(3));
    if (butText) butText->text = s.getString(saved::textKey(17));
    for (int n = 0; n < kRows; ++n)
      if (auto* d = part<UiText>(row(n), Description)) d->text = s.getString(saved::achievementKey(n));
  }
  for (i = 0; i < static_cast<std::int32_t>(newAchiev.size()); ++i) {
    SceneObject* r = row(i);
    if (i == 0) count = s.getInt(saved::MaxSpeed);
    else if (i <= 4) count = s.getInt(saved::Races);
    else if (i <= 7) count = s.getInt(saved::Views);
    else count = s.getInt(saved::Checkpoints);
    // A lower time is better, so the comparison is turned round: count is fixed at 300 and the
    // target becomes the best time, but at least 300. A best of 280 gives 300 against 300 and is
    // reached; 350 gives 300 against 350 and is not. With no finish yet the target stays
    // kNoTarget.
    if (i == 1) {
      count = kBestTimeGoal;
      if (s.hasKey(saved::MinTime)) numbers[1] = s.getInt(saved::MinTime);
      if (numbers[1] <= kBestTimeGoal) numbers[1] = kBestTimeGoal;
    }
    if (auto* t = part<UiText>(r, Reward)) t->text = std::to_string(money[static_cast<std::size_t>(i)]);
    const std::int32_t target = numbers[static_cast<std::size_t>(i)];
    if (count >= target) {
      newAchiev[static_cast<std::size_t>(i)] = true;
      if (auto* img = part<UiImage>(r, Star)) {
        img->sprite = star;
        img->color = {1, 1, 1, 1};
      }
      Complete();
    }
    if (auto* t = part<UiText>(r, Progress)) t->text = progressText(i, count, target, s);
    if (auto* bar = part<UiSlider>(r, Bar)) {
      if (i == 1) bar->maxValue = static_cast<float>(target);
      bar->setValue(static_cast<float>(count));
    }
  }
  panel = object().getComponent<UiRect>();
}

// Without a reward key this changes nothing, so start can call it for each reached row. The check
// mark moves 10 to the left on every call that passes the test, so a row must pass only once: from
// start if already paid, else from Click, which skips paid rows.
void PanelAchievements::Complete() {
  Store& s = store();
  if (!s.hasKey(saved::rewardKey(i))) return;
  SceneObject* r = row(i);
  if (auto* t = part<UiText>(r, Reward)) t->text.clear();
  if (auto* img = part<UiImage>(r, Check)) {
    img->sprite = check;
    img->color = {1, 1, 1, 0.7f};
    Transform& tr = img->transform();
    Vec3 p = tr.position();
    tr.setPosition({p.x - 10, p.y, p.z});
  }
}

void PanelAchievements::Click() {
  Store& s = store();
  i = 0;
  AllMoney = 0;
  for (i = 0; i < static_cast<std::int32_t>(newAchiev.size()); ++i) {
    if (!newAchiev[static_cast<std::size_t>(i)] || s.hasKey(saved::rewardKey(i))) continue;
    // The key must be written before Complete, which returns early without it. With rows 0 and 2
    // newly reached, AllMoney ends at 100 + 100 = 200.
    s.setInt(saved::rewardKey(i), 1);
    AllMoney += money[static_cast<std::size_t>(i)];
    Complete();
  }
  if (AllMoney > 0) {
    s.setInt(saved::MoneyPlay, s.getInt(saved::MoneyPlay) + AllMoney);
    if (startMoneyCountUp) startMoneyCountUp();
  } else if (notice) {
    notice(own_texts::text(own_texts::NothingToCollect, s));  // a press that pays nothing still answers
  }
}

void PanelAchievements::Open() {
  if (!isCan) return;
  // The camera slide may still be running when isCan is true again; stopping it keeps two routines
  // from pulling offset.x toward different ends.
  stopAllRoutines();
  startRoutine(Wait(kShownX));
  startRoutine(Wait2(kCameraShown));
}

void PanelAchievements::Close() {
  if (!isCan) return;
  stopAllRoutines();
  startRoutine(Wait(kHiddenX));
  startRoutine(Wait2(kCameraHidden));
}

Routine PanelAchievements::Wait(int a) {
  isCan = false;
  UiRect* rect = panel ? panel.get() : object().getComponent<UiRect>();
  if (!rect) {
    isCan = true;
    co_return;
  }
  const Vec2 target(static_cast<float>(a), 0);
  while (true) {
    // Each frame covers a share of the way left: 1/60 s times 20 is a third. The clamp makes a
    // frame of 50 ms or more land on the target, not beyond it. Smaller steps only approach it, so
    // the loop ends once x rounds to a.
    const float t = std::clamp(static_cast<float>(time().deltaTime) * kPanelRate, 0.0f, 1.0f);
    Vec2& p = rect->anchoredPosition;
    p = p + (target - p) * t;
    if (std::nearbyint(p.x) == static_cast<float>(a)) break;
    co_await NextFrame{};
  }
  isCan = true;
}

Routine PanelAchievements::Wait2(float a) {
  while (true) {
    const float t = std::clamp(static_cast<float>(time().deltaTime) * kCameraRate, 0.0f, 1.0f);
    offset.x = offset.x + (a - offset.x) * t;
    if (offset.x > a - kCameraClose && offset.x < a + kCameraClose) co_return;
    if (SceneObject* c = cam.get()) c->transform().setPosition(offset);
    co_await NextFrame{};
  }
}

}  // namespace kart
