#pragma once
#include <cstdint>

#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace kart {

class Store;

// Tells the player once, on screen, that progress is not being saved: when the store could
// not be written at start or a write fails later. The line stays for a few seconds of real
// time and over scene loads; the store's log line gives the reason.
class StoreNotice : public FrameHooks {
 public:
  static constexpr const char* kObjectName = "StoreNotice";
  static constexpr const char* kText = "Progress is not being saved";  // in English; in the store's language on screen
  static constexpr std::int64_t kShownMicros = 8'000'000;

  StoreNotice(World& world, const Store& store);
  ~StoreNotice() override;
  void processEvents(World& world) override;

 private:
  World& world_;
  const Store& store_;
  bool shown_ = false;
  std::int64_t shownAt_ = 0;
  Ref<SceneObject> notice_;
};

}  // namespace kart
