#pragma once
// Types text into the input field that has the focus at given times, as the on-screen keyboard
// would; a scripted press on the field gives it the focus first.
#include <vector>

#include "app/options.h"
#include "platform/core/world.h"

namespace kart {

class UiRouter;

class TextScript : public FrameHooks {
 public:
  TextScript(UiRouter& router, std::vector<Options::Typing> typings) : router_(router), typings_(std::move(typings)) {}
  // Each text waits for its time and then for a focused field; in the given order.
  void processEvents(World& world) override;

 private:
  UiRouter& router_;
  std::vector<Options::Typing> typings_;
  std::size_t next_ = 0;
};

}  // namespace kart
