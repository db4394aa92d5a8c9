#include "group_commit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kart::service {
namespace {

using Reports = std::vector<const GroupCommit::Report*>;

// While one group commits, the reports that arrive wait and go together in the next one; each
// caller gets its own id, and a failed group fails every report in it and no other.
TEST(GroupCommit, ReportsArrivingTogetherShareACommit) {
  std::atomic<int> commits{0};
  std::atomic<std::int64_t> nextId{1};
  GroupCommit group([&](const Reports& reports) {
    ++commits;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::int64_t> ids;
    for (const auto* r : reports) {
      if (r->text == "poison") return Result<std::vector<std::int64_t>>::failure("refused");
      ids.push_back(nextId++);
    }
    return Result<std::vector<std::int64_t>>::success(ids);
  });
  constexpr int kThreads = 16;
  std::vector<std::thread> threads;
  std::vector<std::int64_t> ids(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto id = group.add({t, "r" + std::to_string(t)});
      ASSERT_TRUE(id.ok());
      ids[static_cast<std::size_t>(t)] = id.value();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_LT(commits.load(), kThreads / 2) << "commits for " << kThreads << " reports";
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids.front(), 1);

  EXPECT_FALSE(group.add({0, "poison"}).ok());
  EXPECT_TRUE(group.add({0, "fine"}).ok());
}

}  // namespace
}  // namespace kart::service
