/*
 * Each caller queues a pointer to an entry on its own stack, then either commits a batch or sleeps
 * until another caller has filled in its outcome.
 */
#include "group_commit.h"

namespace kart::service {

GroupCommit::GroupCommit(Commit commit, std::size_t maxBatch) : commit_(std::move(commit)), maxBatch_(maxBatch) {}

Result<std::int64_t> GroupCommit::add(Report report) {
  Pending me{&report, std::nullopt};
  std::unique_lock lock(mutex_);
  queue_.push_back(&me);
  // With maxBatch_ or more entries ahead, a leader's first group lacks its own report, so it goes
  // round again.
  while (!me.outcome) {
    if (leading_) {
      committed_.wait(lock);
      continue;
    }
    leading_ = true;
    std::vector<Pending*> group;
    while (!queue_.empty() && group.size() < maxBatch_) {
      group.push_back(queue_.front());
      queue_.pop_front();
    }
    // Unlocked so that others can queue meanwhile; leading_ still bars a second commit, and the
    // entries stay alive because their owners wait for an outcome.
    lock.unlock();
    std::vector<const Report*> reports;
    reports.reserve(group.size());
    for (const Pending* p : group) reports.push_back(p->report);
    auto ids = commit_(reports);
    lock.lock();
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (!ids.ok()) group[i]->outcome = Result<std::int64_t>::failure(ids.error());
      else if (i < ids.value().size()) group[i]->outcome = Result<std::int64_t>::success(ids.value()[i]);
      else group[i]->outcome = Result<std::int64_t>::failure("the commit gave back too few ids");
    }
    leading_ = false;
    committed_.notify_all();
  }
  return std::move(*me.outcome);
}

}  // namespace kart::service
