/*
 * Checks how many requests the limiter lets through per address in a sliding window, and how it
 * keeps its table small. Each call is given its own time, counted from t0, so 70 seconds pass
 * without waiting.
 */
#include "rate_limiter.h"

#include <gtest/gtest.h>

namespace kart::service {
namespace {

using namespace std::chrono_literals;
const RateLimiter::Clock::time_point t0{};

TEST(RateLimiter, AllowsLimitPerWindowPerAddress) {
  RateLimiter limiter(10, 60s);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(limiter.allow("10.0.0.1", t0 + i * 1s)) << i;
  EXPECT_FALSE(limiter.allow("10.0.0.1", t0 + 10s));
  EXPECT_TRUE(limiter.allow("10.0.0.2", t0 + 10s)) << "another address has its own allowance";
  EXPECT_FALSE(limiter.allow("10.0.0.1", t0 + 59s));
}

TEST(RateLimiter, WindowSlides) {
  RateLimiter limiter(10, 60s);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(limiter.allow("a", t0));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(limiter.allow("a", t0 + 30s));
  EXPECT_FALSE(limiter.allow("a", t0 + 59s));
  // At t0+60s the first five have left the window, the last five have not.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("a", t0 + 60s)) << i;
  EXPECT_FALSE(limiter.allow("a", t0 + 60s));
}

TEST(RateLimiter, RefusalsDoNotExtendTheBlock) {
  RateLimiter limiter(2, 60s);
  ASSERT_TRUE(limiter.allow("a", t0));
  ASSERT_TRUE(limiter.allow("a", t0));
  // If refusals counted, the one at 59 seconds would keep the address blocked at 60.
  for (int i = 1; i < 60; ++i) ASSERT_FALSE(limiter.allow("a", t0 + i * 1s));
  EXPECT_TRUE(limiter.allow("a", t0 + 60s));
}

TEST(RateLimiter, MemoryStaysBounded) {
  RateLimiter limiter(2, 60s, 4);
  // The 1000 addresses arrive within one second, so none has expired and the cap of 4 must push
  // out addresses still in their window.
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(limiter.allow("addr-" + std::to_string(i), t0 + i * 1ms));
    EXPECT_LE(limiter.trackedAddresses(), 4u);
  }
}

TEST(RateLimiter, StaleAddressesAreForgottenBeforeActiveOnes) {
  RateLimiter limiter(2, 60s, 4);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(limiter.allow("stale-" + std::to_string(i), t0));
  ASSERT_TRUE(limiter.allow("busy", t0 + 50s));
  ASSERT_TRUE(limiter.allow("busy", t0 + 50s));
  // At 70 seconds the stale entries are past the window and the busy ones are 20 seconds old. An
  // evicted address would start afresh and be allowed, so the refusal below shows that it was
  // kept.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(limiter.allow("new-" + std::to_string(i), t0 + 70s));
  EXPECT_EQ(limiter.trackedAddresses(), 4u);
  EXPECT_FALSE(limiter.allow("busy", t0 + 70s)) << "the busy address must not have been evicted";
}

}  // namespace
}  // namespace kart::service
