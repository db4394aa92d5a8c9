// The store under files it cannot fully use: full, read-only, locked, foreign or odd. Each fault
// is made for real (a file-size limit, a second process, permissions), in a child process when it
// changes the process itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/store/sqlite_store.h"
#include "temp_dir.h"

namespace kart {
namespace {

namespace fs = std::filesystem;

// A temp dir that a child dropped to another user can reach.
struct ReachableDir : testing::TempDir {
  ReachableDir() { fs::permissions(path(), fs::perms::all); }
};

std::string bytesOf(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void sql(const std::string& path, const char* statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store with two saved values, closed (so everything is in the main file).
void makeStore(const std::string& path, const char* journalMode = "wal") {
  {
    auto s = SqliteStore::open(path);
    s->setInt("Money", 120);
    s->setString("BackNumber", "KART 1");
  }
  sql(path, (std::string("PRAGMA journal_mode=") + journalMode).c_str());
}

struct Conditions {
  bool readOnlyFile = false;
  bool readOnlyDir = false;
  rlim_t maxFileBytes = RLIM_INFINITY;  // a full disk: no file may grow past this
};

// Runs body in a child under the conditions; gives its exit code, its stderr in *log. Root
// ignores permissions, so a root child drops to the unprivileged "nobody" first.
int inChild(const ReachableDir& dir, const Conditions& c, const std::function<int()>& body, std::string* log) {
  const std::string logPath = dir.file("child.log");
  if (c.readOnlyFile) fs::permissions(dir.file("store.db"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  else if (fs::exists(dir.file("store.db"))) fs::permissions(dir.file("store.db"), fs::perms::all);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, 2);
    signal(SIGXFSZ, SIG_IGN);  // an oversized write fails with EFBIG, as on a full disk
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    rlimit limit{c.maxFileBytes, c.maxFileBytes};
    if (c.maxFileBytes != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(91);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (log) *log = bytesOf(logPath);
  fs::remove(logPath);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool nothingMovedAside(const ReachableDir& dir) {
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().string().find(".damaged-") != std::string::npos) return false;
  return true;
}

struct FaultCase {
  const char* name;
  const char* journalMode;
  Conditions conditions;
};

class UnwritableStoreTest : public ::testing::TestWithParam<FaultCase> {};

// Only damage may move a file aside: here the game reads what it can, plays on in memory and
// says once that progress is not being saved.
TEST_P(UnwritableStoreTest, KeepsTheFileAndPlaysOnWithWhatItRead) {
  const FaultCase& c = GetParam();
  ReachableDir dir;
  const std::string path = dir.file("store.db");
  makeStore(path, c.journalMode);
  const std::string before = bytesOf(path);
  if (c.conditions.readOnlyDir) fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                                            fs::perms::others_read | fs::perms::others_exec);
  std::string log;
  int rc = inChild(dir, c.conditions, [&] {
    auto s = SqliteStore::open(path);
    if (!s->readable() || s->getInt("Money") != 120 || s->getString("BackNumber") != "KART 1") return 1;
    s->setInt("Money", 200);
    if (s->getInt("Money") != 200) return 2;  // play goes on with the value in memory
    s->setInt("Coins", 3);
    if (s->saveProblem().empty()) return 3;
    return s->movedAside().empty() ? 0 : 4;
  }, &log);
  fs::permissions(dir.path(), fs::perms::all);
  EXPECT_EQ(rc, 0) << log;
  EXPECT_EQ(bytesOf(path), before);
  EXPECT_TRUE(nothingMovedAside(dir));
  // Said once, however many writes failed.
  const std::string said = "progress is not being saved";
  EXPECT_NE(log.find(said), std::string::npos) << log;
  EXPECT_EQ(log.find(said), log.rfind(said)) << log;
  auto s = SqliteStore::open(path);
  EXPECT_EQ(s->getInt("Money"), 120);
  EXPECT_TRUE(s->saveProblem().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnwritableStoreTest,
    ::testing::Values(FaultCase{"FullDiskWal", "wal", {.maxFileBytes = 1024}},
                      FaultCase{"FullDiskRollbackJournal", "delete", {.maxFileBytes = 1024}},
                      FaultCase{"ReadOnlyFile", "wal", {.readOnlyFile = true}},
                      FaultCase{"ReadOnlyFileRollbackJournal", "delete", {.readOnlyFile = true}},
                      FaultCase{"ReadOnlyDirectory", "wal", {.readOnlyDir = true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStoreFaultTest, DamagedFileThatCannotBeMovedStaysAndIsNotSaidToBeMoved) {
  ReachableDir dir;
  const std::string path = dir.file("store.db");
  std::ofstream(path, std::ios::binary) << std::string(4096, 'x');
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
  std::string log;
  int rc = inChild(dir, {}, [&] {
    auto s = SqliteStore::open(path);
    return !s->readable() && s->movedAside().empty() && !s->saveProblem().empty() ? 0 : 1;
  }, &log);
  fs::permissions(dir.path(), fs::perms::all);
  EXPECT_EQ(rc, 0) << log;
  EXPECT_EQ(log.find("moved to"), std::string::npos) << log;
  EXPECT_EQ(fs::file_size(path), 4096u);
}

// A second process holds the write lock for `holdMillis`, then lets go.
pid_t holdWriteLock(const std::string& path, int holdMillis) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO entries VALUES('Locker', 0, 1);", nullptr, nullptr,
                 nullptr);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(1);
    usleep(static_cast<useconds_t>(holdMillis) * 1000);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
  }
  close(ready[1]);
  char c;
  if (read(ready[0], &c, 1) != 1) pid = -1;
  close(ready[0]);
  return pid;
}

TEST(SqliteStoreFaultTest, LockHeldBrieflyIsWaitedForAndTheWriteLands) {
  ReachableDir dir;
  const std::string path = dir.file("store.db");
  makeStore(path);
  pid_t locker = holdWriteLock(path, 800);
  ASSERT_GT(locker, 0);
  {
    auto s = SqliteStore::open(path);
    s->setInt("Money", 130);
    EXPECT_TRUE(s->saveProblem().empty()) << s->saveProblem();
  }
  waitpid(locker, nullptr, 0);
  EXPECT_EQ(SqliteStore::open(path)->getInt("Money"), 130);
}

TEST(SqliteStoreFaultTest, LockHeldTooLongStopsSavingButKeepsFileAndValues) {
  ReachableDir dir;
  const std::string path = dir.file("store.db");
  makeStore(path);
  pid_t locker = holdWriteLock(path, 6000);
  ASSERT_GT(locker, 0);
  {
    auto s = SqliteStore::open(path);
    EXPECT_EQ(s->getInt("Money"), 120);
    const auto start = std::chrono::steady_clock::now();
    s->setInt("Money", 130);
    s->setInt("Coins", 1);  // not waited for again
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_NE(s->saveProblem().find("locked"), std::string::npos) << s->saveProblem();
    EXPECT_EQ(s->getInt("Money"), 130);
    EXPECT_TRUE(s->movedAside().empty());
  }
  kill(locker, SIGKILL);
  waitpid(locker, nullptr, 0);
  EXPECT_EQ(SqliteStore::open(path)->getInt("Money"), 120);
}

TEST(SqliteStoreFaultTest, DatabaseOfAnotherProgramIsRefusedAndLeftAsItWas) {
  ReachableDir dir;
  const std::string path = dir.file("store.db");
  sql(path, "CREATE TABLE players(name TEXT, score INTEGER); INSERT INTO players VALUES('ann', 3);");
  const std::string before = bytesOf(path);
  {
    auto s = SqliteStore::open(path);
    EXPECT_FALSE(s->readable());
    EXPECT_NE(s->saveProblem().find("another program"), std::string::npos) << s->saveProblem();
    s->setInt("Money", 1);
    EXPECT_EQ(s->getInt("Money"), 1);
  }
  EXPECT_EQ(bytesOf(path), before);
  EXPECT_FALSE(fs::exists(path + "-wal"));
  EXPECT_TRUE(nothingMovedAside(dir));
}

TEST(SqliteStoreFaultTest, RowsWithoutAUsableKeyOrTypeAreSkipped) {
  ReachableDir dir;
  const std::string path = dir.file("store.db");
  // The shape another tool might leave: no constraints at all.
  sql(path,
      "CREATE TABLE entries(key, type, value);"
      "INSERT INTO entries VALUES(NULL, 0, 5), (X'00FF', 0, 6), ('NoType', NULL, 7), ('Later', 9, 'x'),"
      " ('Money', 0, 120), ('BackNumber', 2, NULL);");
  ::testing::internal::CaptureStderr();
  auto s = SqliteStore::open(path);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(s->readable());
  EXPECT_EQ(s->getInt("Money"), 120);
  EXPECT_TRUE(s->hasKey("BackNumber"));
  EXPECT_EQ(s->entries().size(), 2u);
  EXPECT_NE(log.find("4 row(s)"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  s->setInt("Coins", 2);
  EXPECT_TRUE(s->saveProblem().empty());
}

TEST(SqliteStoreFaultTest, NamesSqliteWouldReadAsUrisAreFiles) {
  ReachableDir dir;
  const fs::path cwd = fs::current_path();
  fs::current_path(dir.path());
  for (const char* name : {"file:u.db?mode=memory", ":memory:", "FILE:x.db"}) {
    SqliteStore::open(name)->setInt("Money", 7);
    EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    EXPECT_EQ(SqliteStore::open(name)->getInt("Money"), 7) << name;
  }
  fs::current_path(cwd);
}

}  // namespace
}  // namespace kart
