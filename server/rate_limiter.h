#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kart::service {

// Sliding-window limit on events per remote address, safe to call from many
// threads. Memory stays bounded: at most `maxAddresses` addresses are tracked,
// each with at most `limit` timestamps.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(std::size_t limit, Clock::duration window, std::size_t maxAddresses = 4096);

  // Records an event for address at `now` and returns true when fewer than
  // `limit` events from it fall in the window ending at now; otherwise
  // returns false and records nothing. When the table is full, the address
  // whose latest event is oldest is forgotten (an idle one, if any is idle).
  // O(1) apart from the address's own window.
  bool allow(const std::string& address, Clock::time_point now);

  // Number of addresses currently tracked.
  std::size_t trackedAddresses() const;

 private:
  struct Entry {
    std::deque<Clock::time_point> times;
    std::list<std::string>::iterator recency;
  };

  const std::size_t limit_;
  const Clock::duration window_;
  const std::size_t maxAddresses_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  // Addresses by their latest recorded event, least recent first.
  std::list<std::string> byRecency_;
};

}  // namespace kart::service
