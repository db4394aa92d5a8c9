#pragma once
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "web_client.h"

namespace kart {

// Advances a WebClient once per frame, in the event phase, so results arrive on the frame loop.
class WebPoller : public FrameHooks {
 public:
  explicit WebPoller(WebClient& client) : client_(client) {}
  void processEvents(World&) override { client_.poll(); }

 private:
  WebClient& client_;
};

// For a timed routine: `co_await untilDone(request);` resumes in the first frame after it finished.
inline WaitUntil untilDone(WebRequest request) {
  return WaitUntil{[request] { return !request || request->done; }};
}

}  // namespace kart
