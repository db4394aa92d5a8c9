/*
 * Checks the report store on SQLite, in memory and in files: texts come back byte for byte, rows
 * outlive the store, failures arrive as error values and adds from several threads are all kept.
 * The tests go through the ReportStore interface, except where the journal mode is read through
 * SQLite itself.
 */
#include "report_store.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "temp_dir.h"

namespace kart::service {
namespace {

std::unique_ptr<ReportStore> openStore(const std::string& path) {
  auto store = ReportStore::open(path);
  EXPECT_TRUE(store.ok()) << store.error();
  return store.ok() ? std::move(store).value() : nullptr;
}

TEST(ReportStore, StoresTextVerbatim) {
  auto store = openStore(":memory:");
  ASSERT_TRUE(store);
  // The length 8 keeps the NUL inside the string; without it the text would end after its first
  // three letters.
  const std::vector<std::string> texts{
      "x'); DROP TABLE reports; --",
      "\"double\" and 'single' quotes; SELECT * FROM reports",
      std::string("nul\0byte", 8),
      "caf\xC3\xA9 \xF0\x9F\x8F\x8E\nsecond line",
      "%s %n %d",
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto id = store->add(1700000000 + static_cast<std::int64_t>(i), texts[i]);
    ASSERT_TRUE(id.ok()) << id.error();
  }
  auto rows = store->list();
  ASSERT_TRUE(rows.ok()) << rows.error();
  ASSERT_EQ(rows.value().size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(rows.value()[i].text, texts[i]);
    EXPECT_EQ(rows.value()[i].receivedAt, 1700000000 + static_cast<std::int64_t>(i));
  }
}

TEST(ReportStore, PersistsAcrossReopenInWalMode) {
  testing::TempDir dir;
  const std::string path = dir.file("reports.db");
  {
    // The inner scope closes the first store, so the rows below have to come from the file.
    auto store = openStore(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->add(1, "first").ok());
    ASSERT_TRUE(store->add(2, "second").ok());
  }
  auto store = openStore(path);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->add(3, "third").ok());
  auto rows = store->list();
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows.value().size(), 3u);
  EXPECT_EQ(rows.value()[0].text, "first");
  EXPECT_EQ(rows.value()[2].text, "third");
  EXPECT_LT(rows.value()[0].id, rows.value()[2].id);

  // WAL mode is recorded in the database file, so a separate connection sees it too. The text from
  // sqlite3_column_text() lives only until the statement is finalized, and the statement must be
  // finalized before sqlite3_close() can succeed.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST(ReportStore, OpenFailureIsAValue) {
  testing::TempDir dir;
  // The first path is a folder, the second lies in a folder that does not exist, and SQLite
  // creates no folders.
  for (const std::string& path : {dir.path().string(), dir.file("missing/dir/reports.db")}) {
    auto store = ReportStore::open(path);
    EXPECT_FALSE(store.ok()) << path;
    EXPECT_FALSE(store.error().empty());
  }
}

TEST(ReportStore, ConcurrentAddsAllLand) {
  testing::TempDir dir;
  auto store = openStore(dir.file("reports.db"));
  ASSERT_TRUE(store);
  constexpr int kThreads = 8;
  constexpr int kEach = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Thread and index make each text unique, so 8 * 40 = 320 different texts must be found; a
      // lost report leaves fewer.
      for (int i = 0; i < kEach; ++i) EXPECT_TRUE(store->add(t, std::to_string(t * 1000 + i)).ok());
    });
  }
  for (auto& thread : threads) thread.join();
  auto rows = store->list();
  ASSERT_TRUE(rows.ok());
  std::set<std::string> texts;
  for (const auto& row : rows.value()) texts.insert(row.text);
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(kThreads * kEach));
}

}  // namespace
}  // namespace kart::service
