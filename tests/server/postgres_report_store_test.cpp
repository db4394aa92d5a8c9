// The PostgreSQL store against a real, throwaway cluster.
#include "postgres_report_store.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "postgres_cluster.h"
#include "report_listing.h"
#include "sqlite_report_store.h"

namespace kart::service {
namespace {

using testing::PostgresCluster;

// One cluster serves the whole suite and the tables are dropped before each test, so a test that
// stops the cluster has to start it again.
class PostgresReportStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    // The raw pointer owns the cluster until TearDownTestSuite() deletes it. It stays null when
    // start() fails, and SetUp() then fails each test before its body runs.
    cluster_ = PostgresCluster::start(&why).release();
    if (!cluster_) FAIL() << why;
  }
  static void TearDownTestSuite() {
    delete cluster_;
    cluster_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(cluster_);
    // Without both tables the next open() has to build the schema anew.
    cluster_->query("DROP TABLE IF EXISTS reports, schema_version");
  }
  // A failed open is recorded but does not end the test, so callers must check for null.
  std::unique_ptr<ReportStore> open(ReportStore::Use use = ReportStore::Use::Serve) {
    auto store = ReportStore::open(cluster_->urlWithPassword(), use);
    EXPECT_TRUE(store.ok()) << store.error();
    return store.ok() ? std::move(store).value() : nullptr;
  }
  static PostgresCluster* cluster_;
};
PostgresCluster* PostgresReportStoreTest::cluster_ = nullptr;

// Whatever text a player sends is stored as sent and listed exactly as the SQLite store lists it.
TEST_F(PostgresReportStoreTest, StoresVerbatimAndListsLikeSqlite) {
  auto pg = open();
  ASSERT_TRUE(pg);
  auto lite = SqliteReportStore::open(":memory:", ReportStore::Use::Serve);
  ASSERT_TRUE(lite.ok());
  const std::vector<std::string> texts{
      "x'); DROP TABLE reports; --", "$1 $2 \\x00 %s", "caf\xC3\xA9 \xF0\x9F\x8F\x8E\nsecond\tline",
      "\xE2\x80\xAE reversed \xC2\x9B", std::string(4000, 'w')};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(pg->add(1700000000 + static_cast<std::int64_t>(i), texts[i]).ok());
    ASSERT_TRUE(lite.value()->add(1700000000 + static_cast<std::int64_t>(i), texts[i]).ok());
  }
  auto rows = pg->list();
  ASSERT_TRUE(rows.ok()) << rows.error();
  ASSERT_EQ(rows.value().size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(rows.value()[i].text, texts[i]);
  // format() prints the id as well as time and text, so this also requires both stores to number
  // their rows alike.
  EXPECT_EQ(ReportListing::format(rows.value()), ReportListing::format(lite.value()->list().value()));
  // The length 3 keeps the NUL in the string. PostgreSQL text cannot hold one, so the report must
  // be refused and not cut down to its first letter.
  EXPECT_FALSE(pg->add(1, std::string("a\0b", 3)).ok()) << "a NUL never reaches PostgreSQL";
}

// Listing creates nothing; a schema newer than this build is refused rather than misread.
TEST_F(PostgresReportStoreTest, SchemaIsVersionedAndListingCreatesNothing) {
  auto listing = ReportStore::open(cluster_->urlWithPassword(), ReportStore::Use::List);
  // There is no table to list yet, and opening for List must report that instead of making one.
  EXPECT_FALSE(listing.ok());
  EXPECT_EQ(cluster_->query("SELECT count(*) FROM pg_tables WHERE tablename = 'reports'"), "0\n");
  ASSERT_TRUE(open());
  ASSERT_TRUE(open()) << "a second start finds the tables made";
  // psql prints a line per row, so this also shows that the second open added no second version
  // row.
  EXPECT_EQ(cluster_->query("SELECT version FROM schema_version"), "1\n");
  cluster_->query("UPDATE schema_version SET version = 2");
  auto newer = ReportStore::open(cluster_->urlWithPassword());
  ASSERT_FALSE(newer.ok());
  EXPECT_NE(newer.error().find("schema version 2"), std::string::npos) << newer.error();
}

// Many reporters at once: every report lands, once.
TEST_F(PostgresReportStoreTest, ConcurrentReportsShareCommitsAndAllLand) {
  auto store = open();
  ASSERT_TRUE(store);
  constexpr int kThreads = 32, kEach = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // The texts run from 0 to 31009 and no two are equal, since i stays below 1000.
      for (int i = 0; i < kEach; ++i) EXPECT_TRUE(store->add(t, std::to_string(t * 1000 + i)).ok());
    });
  }
  for (auto& thread : threads) thread.join();
  auto rows = store->list();
  ASSERT_TRUE(rows.ok());
  std::set<std::string> texts;
  for (const auto& row : rows.value()) texts.insert(row.text);
  // The row count alone would miss one report lost and another stored twice; the set of texts
  // catches that.
  EXPECT_EQ(rows.value().size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_EQ(cluster_->query("SELECT count(*) FROM reports"), std::to_string(kThreads * kEach) + "\n");
}

// A database that goes away fails the reports in flight (never a false success), and the store
// reconnects by itself once it is back. No message ever shows the password.
TEST_F(PostgresReportStoreTest, OutageFailsReportsAndTheStoreReconnects) {
  auto store = open();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->add(1, "before").ok());
  ASSERT_TRUE(cluster_->stop());
  auto during = store->add(2, "during");
  EXPECT_FALSE(during.ok());
  EXPECT_EQ(during.error().find(cluster_->password()), std::string::npos) << during.error();
  auto again = store->add(3, "still down");
  EXPECT_FALSE(again.ok());
  ASSERT_TRUE(cluster_->restart());
  // The cluster is back on the same port, so the store's URL still holds, and the very first
  // report must get through.
  auto after = store->add(4, "after");
  EXPECT_TRUE(after.ok()) << after.error();
  // A failed report that was kept and written later would show up here.
  EXPECT_EQ(cluster_->query("SELECT string_agg(text, ',' ORDER BY id) FROM reports"), "before,after\n");

  // Nothing is expected to listen on a free port, so the connection fails while the URL carries
  // the real password.
  const std::string wrong = "postgresql://kart:" + cluster_->password() + "@127.0.0.1:" +
                            std::to_string(testing::freeLoopbackPort()) + "/postgres";
  auto refused = ReportStore::open(wrong);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().find(cluster_->password()), std::string::npos) << refused.error();
}

}  // namespace
}  // namespace kart::service
