/*
 * Steps a World by hand to check that the notice about failed saving stays away while the store is
 * well, appears when a problem is reported, and goes by itself.
 */
#include <gtest/gtest.h>

#include "app/store_notice.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_elements.h"

namespace kart {
namespace {

struct FailingStore : MemoryStore {
  std::string problem;
  std::string saveProblem() const override { return problem; }
};

TEST(StoreNoticeTest, ShowsOnceWhenSavingStopsThenGoes) {
  World world;
  FailingStore store;
  StoreNotice notice(world, store);
  world.runFrame(0.1);
  EXPECT_EQ(world.find(StoreNotice::kObjectName), nullptr);
  store.problem = "a write to store.db failed (disk I/O error)";
  world.runFrame(0.1);
  SceneObject* shown = world.find(StoreNotice::kObjectName);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->child(0).getComponent<UiText>()->text, StoreNotice::kText);
  // These are 9 s of game time. The problem stays set, so the ten further frames would bring the
  // notice back if it were shown per frame and not once.
  for (int i = 0; i < 90; ++i) world.runFrame(0.1);
  EXPECT_EQ(world.find(StoreNotice::kObjectName), nullptr);
  for (int i = 0; i < 10; ++i) world.runFrame(0.1);
  EXPECT_EQ(world.find(StoreNotice::kObjectName), nullptr);  // once, not again
}

}  // namespace
}  // namespace kart
