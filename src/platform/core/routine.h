#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine KartTimer::Blink() {           // a member function, never a capturing lambda
//     for (int n = 0; n < 5; ++n) { co_await WaitSeconds(0.2); toggle(); }
//   }
//   startRoutine(Blink());
//
// Starting a routine runs it at once up to its first co_await. Every wait ends in a later frame,
// never the frame it began in. Waits in seconds count game time, which stands still while the
// time scale is 0; a frame wait and a condition wait still resume then.
#include <coroutine>
#include <cstdint>
#include <functional>

namespace kart {

class Component;
class World;

using RoutineId = std::uint64_t;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class Wait : std::uint8_t { None, Frame, Time, Until };

  struct promise_type {
    World* world = nullptr;
    Wait wait = Wait::None;
    std::int64_t wakeMicros = 0;      // game time at which a timed wait ends
    std::uint64_t earliestFrame = 0;  // first frame in which the wait may end
    std::function<bool()> until;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine frame over to the scheduler.
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Awaitable: resumes once `seconds` of game time have passed (at the earliest next frame).
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Awaitable: resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Awaitable: resumes in the first later frame in which `condition` holds; checked once a frame
// before the routines resume.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Game time in integer microseconds, so that repeated waits add up exactly.
std::int64_t secondsToMicros(double seconds);

}  // namespace kart
