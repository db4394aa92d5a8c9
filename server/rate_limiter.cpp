#include "rate_limiter.h"

#include <algorithm>

namespace kart::service {

RateLimiter::RateLimiter(std::size_t limit, Clock::duration window, std::size_t maxAddresses)
    : limit_(limit), window_(window), maxAddresses_(std::max<std::size_t>(maxAddresses, 1)) {}

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(address);
  if (it == entries_.end()) {
    // The least recent address is either idle, and so safe to forget, or
    // the table is flooded with fresh addresses and it matters least.
    if (entries_.size() >= maxAddresses_) {
      entries_.erase(byRecency_.front());
      byRecency_.pop_front();
    }
    byRecency_.push_back(address);
    it = entries_.emplace(address, Entry{{}, std::prev(byRecency_.end())}).first;
  }
  auto& times = it->second.times;
  while (!times.empty() && now - times.front() >= window_) times.pop_front();
  if (times.size() >= limit_) return false;
  times.push_back(now);
  byRecency_.splice(byRecency_.end(), byRecency_, it->second.recency);
  return true;
}

std::size_t RateLimiter::trackedAddresses() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace kart::service
