/*
 * Carries an advert's outcome to its caller in two stages. begin() parks the callback in pending_,
 * finish() moves it to due_, and the next processEvents() calls it. An advert that can't be shown
 * goes straight to due_, so the world is never suspended for it.
 */
#include "platform/ads/ad_session.h"

#include <cctype>

namespace kart {

const char* adResultName(AdResult r) {
  switch (r) {
    case AdResult::Finished: return "finished";
    case AdResult::Skipped: return "skipped";
    case AdResult::Failed: return "failed";
  }
  return "?";
}

bool isValidAdsGameId(const std::string& id) {
  if (id.size() != 7) return false;
  for (char c : id)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

AdSession::AdSession(World& world) : world_(world) { world_.addHooks(this); }

// Going away mid-advert resumes the world but drops the callback uncalled.
AdSession::~AdSession() {
  if (active_) world_.setSuspended(false);
  world_.removeHooks(this);
}

void AdSession::begin(AdsService::OnFinish onFinish) {
  active_ = true;
  pending_ = std::move(onFinish);
  world_.setApplicationFocus(false);
  world_.setSuspended(true);
}

void AdSession::finish(AdResult result) {
  if (!active_) return;
  active_ = false;
  world_.setSuspended(false);
  world_.setApplicationFocus(true);
  due_ = std::move(pending_);
  pending_ = nullptr;
  dueResult_ = result;
}

void AdSession::failWithoutShowing(AdsService::OnFinish onFinish) {
  due_ = std::move(onFinish);
  dueResult_ = AdResult::Failed;
}

void AdSession::processEvents(World&) {
  if (due_) {
    // Moved out first: the callback may show the next advert.
    AdsService::OnFinish callback = std::move(due_);
    // A moved-from std::function may still hold a target, so it is emptied explicitly, and before
    // the call, which may set due_ anew.
    due_ = nullptr;
    callback(dueResult_);
  }
  tick(world_.time().unscaledDeltaTime);
}

}  // namespace kart
