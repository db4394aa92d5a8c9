// Programmer errors stop a test run at their cause; a passing check costs nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace kart {
namespace {

TEST(Assert, AFailedAssertLogsWhereAndWhyAndAbortsInTestRuns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("KART_TEST", "1", 1);  // as ./test runs; debug builds abort without it
  setLogEnabled(false);         // even with logging off, the failure is told
  int calls = 0;
  KART_ASSERT(++calls == 1, "not reached");
  EXPECT_EQ(calls, 1) << "the condition is evaluated once";
  EXPECT_DEATH(KART_ASSERT(calls == 2, "two calls expected"), "assert_test.cpp:[0-9]+: calls == 2: two calls expected");
  setLogEnabled(true);
}

}  // namespace
}  // namespace kart
