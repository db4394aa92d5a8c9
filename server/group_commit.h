#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace kart::service {

// Lets reports that arrive together share one transaction. The first caller to find no commit
// running becomes the leader: it takes everything queued (up to maxBatch) and commits it in one
// go while later callers queue behind it; then the next waiting caller leads the next group. A
// busy service so commits in groups instead of queueing every report behind one lock, and an
// idle one commits a lone report at once, with no timer.
class GroupCommit {
 public:
  struct Report {
    std::int64_t receivedAt = 0;
    std::string text;
  };
  // Commits the reports in one transaction and gives their ids in the same order, or fails
  // for all of them. Called by one caller at a time.
  using Commit = std::function<Result<std::vector<std::int64_t>>(const std::vector<const Report*>&)>;

  explicit GroupCommit(Commit commit, std::size_t maxBatch = 256);

  // Blocks until the group holding this report has been committed or has failed.
  Result<std::int64_t> add(Report report);

 private:
  struct Pending {
    const Report* report;
    std::optional<Result<std::int64_t>> outcome;
  };

  Commit commit_;
  const std::size_t maxBatch_;
  std::mutex mutex_;
  std::condition_variable committed_;
  std::deque<Pending*> queue_;
  bool leading_ = false;
};

}  // namespace kart::service
