/*
 * Checks one behaviour contract against an in-memory and an SQLite store, then what only a file
 * can show: reopening, damage and a process killed while it writes. The contract tests get their
 * store from a factory in the test parameter, so their bodies name no concrete store. The crash
 * tests fork a child that writes and dies by SIGKILL; the parent waits for its death before it
 * opens the same path and looks at what is left.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "temp_dir.h"

namespace kart {
namespace {

namespace fs = std::filesystem;

using testing::TempDir;

// The same contract for both stores.
struct StoreKind {
  // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  std::function<std::unique_ptr<Store>(const std::string& path)> make;
};

class StoreContractTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  TempDir dir;
  // Must stay below dir: members are built in order and destroyed in reverse, so the directory
  // exists before the store opens and outlives it.
  std::unique_ptr<Store> store = GetParam().make(dir.file("store.db"));
};

TEST_P(StoreContractTest, AbsentKeysReadAsDefaults) {
  EXPECT_EQ(store->getInt("Money"), 0);
  EXPECT_EQ(store->getFloat("R"), 0.0f);
  EXPECT_EQ(store->getString("BackNumber"), "");
  EXPECT_FALSE(store->hasKey("Money"));
}

TEST_P(StoreContractTest, ValuesRoundTripUnclampedAndExact) {
  store->setInt("Max", INT32_MAX);
  store->setInt("Min", INT32_MIN);
  store->setFloat("F", 0.1f);
  store->setFloat("Neg", -1e-30f);
  store->setString("S", "Привет 你好 \"quoted\" ' ; DROP TABLE entries; --");
  store->setString("Empty", "");
  EXPECT_EQ(store->getInt("Max"), INT32_MAX);
  EXPECT_EQ(store->getInt("Min"), INT32_MIN);
  EXPECT_EQ(store->getFloat("F"), 0.1f);
  EXPECT_EQ(store->getFloat("Neg"), -1e-30f);
  EXPECT_EQ(store->getString("S"), "Привет 你好 \"quoted\" ' ; DROP TABLE entries; --");
  // An empty string and an absent key both read as "", so only hasKey tells them apart.
  EXPECT_TRUE(store->hasKey("Empty"));
}

TEST_P(StoreContractTest, KeyReadAsAnotherTypeReadsThatTypesDefault) {
  store->setInt("K", 7);
  EXPECT_EQ(store->getFloat("K"), 0.0f);
  EXPECT_EQ(store->getString("K"), "");
  store->setString("K", "now a string");
  EXPECT_EQ(store->getInt("K"), 0);
  EXPECT_EQ(store->getString("K"), "now a string");
}

TEST_P(StoreContractTest, KeysAreCaseSensitiveAndDeleteWorks) {
  store->setInt("Kit", 3);
  store->setInt("kit", 5);
  EXPECT_EQ(store->getInt("Kit"), 3);
  store->deleteKey("kit");
  EXPECT_FALSE(store->hasKey("kit"));
  EXPECT_TRUE(store->hasKey("Kit"));
  store->deleteKey("never there");
  store->setString("L_0", "x");
  store->deleteAll();
  EXPECT_TRUE(store->entries().empty());
  EXPECT_EQ(store->getInt("Kit"), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContractTest,
                         ::testing::Values(StoreKind{"memory", [](const std::string&) -> std::unique_ptr<Store> {
                                             return std::make_unique<MemoryStore>();
                                           }},
                                           StoreKind{"sqlite", [](const std::string& p) -> std::unique_ptr<Store> {
                                             return SqliteStore::open(p);
                                           }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStoreTest, EveryKindOfWriteSurvivesReopening) {
  TempDir dir;
  // The parent directories do not exist yet: file() only joins the path, so open() has to create
  // them.
  std::string path = dir.file("nested/dir/store.db");
  {
    auto s = SqliteStore::open(path);
    ASSERT_TRUE(s);
    s->setInt("Money", 120);
    s->setFloat("G", 0.25f);
    s->setString("BackNumber", "KART 1");
    s->setInt("Gone", 1);
    s->deleteKey("Gone");
  }
  auto s = SqliteStore::open(path);
  EXPECT_EQ(s->getInt("Money"), 120);
  EXPECT_EQ(s->getFloat("G"), 0.25f);
  EXPECT_EQ(s->getString("BackNumber"), "KART 1");
  EXPECT_FALSE(s->hasKey("Gone"));
  EXPECT_TRUE(s->movedAside().empty());
}

TEST(SqliteStoreTest, DamagedFileIsMovedAsideAndPlayGoesOnWithAFreshStore) {
  TempDir dir;
  std::string path = dir.file("store.db");
  {
    std::ofstream f(path, std::ios::binary);
    f << std::string(4096, 'x');  // not an SQLite file
  }
  auto s = SqliteStore::open(path);
  ASSERT_TRUE(s);
  ASSERT_FALSE(s->movedAside().empty());
  EXPECT_TRUE(fs::exists(s->movedAside()));
  EXPECT_EQ(fs::file_size(s->movedAside()), 4096u);  // kept as it was
  s->setInt("Money", 1);
  // Opens the path again while s is still open, so the write must already be visible outside the
  // first store.
  EXPECT_EQ(SqliteStore::open(path)->getInt("Money"), 1);
}

// A writer is killed with SIGKILL while it writes; every write it reported as done must be there.
TEST(SqliteStoreTest, KilledWriterLosesNoCompletedWrite) {
  TempDir dir;
  std::string path = dir.file("store.db");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    auto s = SqliteStore::open(path);
    for (std::int32_t i = 0; i < 1000000; ++i) {
      // The number goes into the pipe only after setInt returns, so whatever the parent reads was
      // a finished write.
      s->setInt("K" + std::to_string(i % 50), i);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
    // _exit skips destructors; a normal return would let the child's copy of dir delete the
    // directory the parent still needs.
    _exit(0);
  }
  // Otherwise the parent would hold a write end itself, and its second read loop would never see
  // the end of the pipe.
  close(fds[1]);
  std::int32_t last = -1, value;
  // Let it write a few hundred values, then kill it in the middle of its work.
  while (last < 300 && read(fds[0], &value, sizeof value) == sizeof value) last = value;
  kill(child, SIGKILL);
  while (read(fds[0], &value, sizeof value) == sizeof value) last = value;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  ASSERT_GE(last, 300);

  auto s = SqliteStore::open(path);
  ASSERT_TRUE(s->movedAside().empty());
  // Key K(last % 50) holds `last` or a later value; every other key its last reported value or later.
  for (std::int32_t k = 0; k < 50; ++k) {
    // The newest number up to last that belongs to key k. With last = 320, k = 20 gives 320 and k
    // = 21 gives 320 - 49 = 271. The stored value may be higher, since the child can die between a
    // write and its report.
    std::int32_t expected = last - ((last - k) % 50 + 50) % 50;
    EXPECT_GE(s->getInt("K" + std::to_string(k)), expected) << "key K" << k;
  }
}

// A transaction killed before its outermost commit leaves none of its writes, deletes included;
// one committed is all there after the kill.
TEST(SqliteStoreTest, KilledTransactionLeavesNoneOfItsWritesAndACommittedOneAll) {
  for (bool commit : {false, true}) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    {
      // Closed before the fork, because an SQLite connection must not be carried into a child
      // process.
      auto s = SqliteStore::open(path);
      s->setInt("Language", 3);
      s->setString("L_0", "old");
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto s = SqliteStore::open(path);
      s->beginTransaction();
      s->setInt("Language", 0);
      s->deleteKey("L_0");
      {
        StoreTransaction inner(*s);  // nested: commits nothing by itself
        s->setString("A_0", "new");
      }
      if (commit) s->commitTransaction();
      // No destructor runs after SIGKILL, so the child cannot roll back an open transaction;
      // reopening has to discard it.
      kill(getpid(), SIGKILL);
      _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto s = SqliteStore::open(path);
    EXPECT_EQ(s->getInt("Language"), commit ? 0 : 3) << commit;
    EXPECT_EQ(s->hasKey("L_0"), !commit) << commit;
    EXPECT_EQ(s->hasKey("A_0"), commit) << commit;
  }
}

}  // namespace
}  // namespace kart
