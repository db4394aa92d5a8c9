/*
 * Turns the web service's clock into energy units and shows them. start(), a return of focus and
 * StartWait() lead to EnergyRoutine, which asks for the time, books what was earned since the last
 * stored time, then counts down second by second until the store reads full. The count lives in
 * the store, so a refill written elsewhere ends the countdown at its next pass. StartWait() stops
 * the running routine first, since two at once would both add units. Without a usable answer the
 * routine shows the error and ends before it writes to the store.
 */
#include "menu/energy.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "menu/panel_shop.h"
#include "menu/start_camera.h"
#include "platform/core/build_settings.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "platform/ui/ui_rect.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

constexpr Vec2 kFrameCounting{275, 30}, kChargeCounting{230, -6};
constexpr Vec2 kFrameFull{230, 30}, kChargeFull{185, -6};
constexpr Vec2 kFrameError{305, 30};

std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

Energy::Booking Energy::Book(Booking stored, std::int32_t answer) {
  Booking b = stored;
  // A store edited by hand may hold any count; the booking works on what the game could have written.
  b.energy = std::clamp(b.energy, 0, saved::FullEnergy);
  // The sum is made in 64 bits and then cut to 32. With 100 seconds stored, a last session of 1000
  // and an answer of 2500 it gives 1600.
  b.seconds = saturate(static_cast<std::int64_t>(b.seconds) + answer - b.lastSession);
  b.lastSession = answer;
  // Exactly 600 earned seconds do not yet give a unit: the test is strictly above.
  if (b.seconds > timerTime && b.energy < saved::FullEnergy) {
    // Going on with 1600 seconds and 2 units held: 1599 / 600 is 2, so the energy becomes 4 and
    // 400 seconds stay. Taking 1 off first holds an exact multiple back: 1200 gives one unit and
    // leaves 600, which the countdown turns into the next unit at once.
    const std::int32_t units = std::min((b.seconds - 1) / timerTime, saved::FullEnergy - b.energy);
    b.seconds -= units * timerTime;
    b.energy += units;
  }
  if (b.energy == saved::FullEnergy) b.seconds = 0;
  return b;
}

std::optional<std::int32_t> Energy::parseServiceTime(std::string_view body) {
  while (!body.empty() && isSpace(body.front())) body.remove_prefix(1);
  while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
  // Ten digits are enough for the largest 32-bit value and keep v far inside 64 bits, so the range
  // test can wait until after the loop.
  if (body.empty() || body.size() > 10) return std::nullopt;
  std::int64_t v = 0;
  for (char c : body) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::string Energy::formatTimer(std::int64_t s) {
  s = std::max<std::int64_t>(s, 0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
  return buf;
}

void Energy::start() { startRoutine(EnergyRoutine()); }

void Energy::StartWait() {
  stopAllRoutines();
  startRoutine(EnergyRoutine());
}

void Energy::onApplicationFocus(bool focused) {
  // Within the first second the routine from start() is left to run instead of being restarted.
  if (!focused || time().unscaledMicros <= 1000000) return;
  StartWait();
}

void Energy::SetLastSession() {
  // seconds advances while the energy is full, so that idle time is stepped over and the next
  // Book() earns nothing for it.
  store().setInt(saved::LastSession, saturate(static_cast<std::int64_t>(ConvertSeconds) + seconds));
}

void Energy::SetCharge(int count) {
  count = std::clamp(count, 0, static_cast<int>(cells.size()));
  for (i = 0; i < count; ++i)
    if (cells[i]) cells[i]->color = colors[i];
}

void Energy::showCells(bool on) {
  for (const Ref<UiImage>& c : cells)
    if (c) c->object().setActive(on);
  if (auto* own = object().getComponent<UiImage>()) own->setEnabled(on);
}

void Energy::setSizes(Vec2 frame, std::optional<Vec2> charge) {
  if (SceneObject* p = object().parent())
    if (auto* r = p->getComponent<UiRect>()) r->sizeDelta = frame;
  if (charge)
    if (auto* r = object().getComponent<UiRect>()) r->sizeDelta = *charge;
}

void Energy::SetError() {
  // A text already in place means the error is showing, so a repeated failure changes nothing.
  if (error && !error->text.empty()) return;
  if (timer) timer->text.clear();
  showCells(false);
  setSizes(kFrameError, std::nullopt);
  if (plus) plus->setActive(false);
  if (error) {
    const Store& s = store();
    error->text = s.hasKey(saved::textKey(0)) ? s.getString(saved::textKey(8)) : "";
    if (error->text.empty()) error->text = "Internet connection error";
  }
}

Routine Energy::EnergyRoutine() {
  const auto* settings = world().service<BuildSettings>();
  auto* web = world().service<WebClient>();
  // Offline (no address, no client) is the same as a request that found nobody.
  if (settings && web && !settings->serviceUrl.empty()) {
    www = web->post(settings->serviceUrl, {{"time", "true"}});
    // A named awaitable: g++ 12 destroys a temporary one holding a lambda twice.
    WebRequest request = www;
    WaitUntil answered{[request] { return request->done; }};
    co_await answered;
  } else {
    www.reset();
  }
  const std::optional<std::int32_t> answer = www && www->ok ? parseServiceTime(www->text) : std::nullopt;
  if (!answer) {
    SetError();
    if (StartCamera* menu = StartCamera::find(world())) menu->Message(true);
    co_return;
  }

  showCells(true);
  if (plus) plus->setActive(true);
  if (error) error->text.clear();
  ConvertSeconds = *answer;
  if (StartCamera* menu = StartCamera::find(world())) menu->isCanPlay = true;

  Store& s = store();
  const Booking b = Book({s.getInt(saved::Energy), s.getInt(saved::Seconds), s.getInt(saved::LastSession)}, ConvertSeconds);
  s.setInt(saved::Seconds, b.seconds);
  s.setInt(saved::LastSession, b.lastSession);
  s.setInt(saved::Energy, b.energy);

  setSizes(kFrameCounting, kChargeCounting);
  timeLeft = static_cast<std::int64_t>(timerTime) - b.seconds;
  SetCharge(b.energy);

  while (s.getInt(saved::Energy) <= saved::FullEnergy - 1) {
    if (timeLeft > 0) {
      // Counted down before it is shown, so a fresh 600 appears as 09:59. 00:00 stays for one
      // second, and the next pass adds the unit without waiting.
      --timeLeft;
      if (timer) timer->text = formatTimer(timeLeft);
      co_await WaitSeconds{1};
    } else {
      const std::int32_t energy = std::max(s.getInt(saved::Energy), 0) + 1;
      s.setInt(saved::Energy, energy);
      SetCharge(energy);
      timeLeft = timerTime;
      setSizes(kFrameCounting, kChargeCounting);
    }
  }

  setSizes(kFrameFull, kChargeFull);
  if (panelShop) panelShop->ClosePanelEnergy();
  if (SceneObject* k = world().find(names::kKart))
    if (auto* c = k->getComponent<Collider>()) c->setEnabled(true);
  if (timer) timer->text.clear();
  if (s.getInt(saved::Energy) != saved::FullEnergy) co_return;
  // Runs until StartWait() stops it; SetLastSession() reads the count.
  for (seconds = 1;; ++seconds) co_await WaitSeconds{1};
}

}  // namespace kart
