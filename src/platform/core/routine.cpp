/*
 * Lets a coroutine suspend with a note on when to go on: each awaitable writes its kind of wait
 * and the first frame it may end in into the promise, and World::resumeRoutines() reads them back.
 * The clock is reached through the promise's world, which must be set before the first resume.
 */
#include "platform/core/routine.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/core/world.h"

namespace kart {

void Routine::promise_type::unhandled_exception() {
  // Components report failures as values; an exception escaping a routine is a programming bug.
  std::fputs("kart: exception escaped a timed routine\n", stderr);
  std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    // Without this both destructors would destroy the same frame.
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Rounds to the nearest microsecond, so 0.2 s becomes exactly 200000.
std::int64_t secondsToMicros(double seconds) { return std::llround(seconds * 1e6); }

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::Wait::Time;
  p.wakeMicros = p.world->time().gameMicros + secondsToMicros(seconds);
  p.earliestFrame = p.world->time().frame + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::Wait::Frame;
  p.earliestFrame = p.world->time().frame + 1;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::Wait::Until;
  p.until = condition;
  p.earliestFrame = p.world->time().frame + 1;
}

}  // namespace kart
