// `kart store` as a user runs it: the real executable on real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace kart {
namespace {

namespace fs = std::filesystem;

struct KartRun {
  int exitCode = -1;
  std::string out, err;
};

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct KartStoreTest : ::testing::Test {
  kart::testing::TempDir tmp;
  const fs::path& dir = tmp.path();
  KartStoreTest() { fs::permissions(dir, fs::perms::all); }  // reachable by the unprivileged run
  std::string store() const { return (dir / "store.db").string(); }

  // Runs `kart store ARGS --store PATH`; asNobody: as an unprivileged user even when the tests
  // run as root (who ignores file permissions). Ends within 20 s.
  KartRun kart(std::vector<std::string> args, bool asNobody = false) {
    args.insert(args.begin(), "store");
    args.push_back("--store");
    args.push_back(store());
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    pid_t pid = fork();
    if (pid == 0) {
      dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 1);
      dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
      if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
      alarm(20);
      std::vector<char*> argv{const_cast<char*>(KART_PATH)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(KART_PATH, argv.data());
      _exit(91);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    KartRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
  }
  void readOnly(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                           fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  }
};

TEST_F(KartStoreTest, UsageErrorsTouchNoFile) {
  std::ofstream(store(), std::ios::binary) << std::string(4096, 'x');  // damaged: would be moved aside
  for (auto args : std::vector<std::vector<std::string>>{{"bogus"}, {"set", "K", "int", "x"}, {"get"}}) {
    EXPECT_EQ(kart(args).exitCode, 2) << args[0];
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove(store());
  EXPECT_EQ(kart({"bogus"}).exitCode, 2);
  EXPECT_FALSE(fs::exists(store()));
}

TEST_F(KartStoreTest, WriteThatCannotBeMadeExitsOneWithTheReason) {
  ASSERT_EQ(kart({"set", "Money", "int", "5"}).exitCode, 0);
  readOnly(store());
  for (auto args : std::vector<std::vector<std::string>>{{"set", "Money", "int", "6"}, {"reset"}}) {
    KartRun r = kart(args, true);
    EXPECT_EQ(r.exitCode, 1) << args[0] << r.err;
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  }
  fs::permissions(store(), fs::perms::all);
  EXPECT_EQ(kart({"get", "Money"}).out, "5\n");
}

TEST_F(KartStoreTest, ReadOnlyDirectoryStillLetsDumpReadAReadableStore) {
  ASSERT_EQ(kart({"set", "Money", "int", "5"}).exitCode, 0);
  readOnly(dir);
  KartRun r = kart({"dump"}, true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "{\"Money\":{\"type\":\"int\",\"value\":5}}\n");
  EXPECT_EQ(kart({"set", "Money", "int", "6"}, true).exitCode, 1);
}

TEST_F(KartStoreTest, DatabaseOfAnotherProgramIsRefused) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const std::string before = slurp(store());
  for (auto args : std::vector<std::vector<std::string>>{{"dump"}, {"set", "Money", "int", "1"}}) {
    KartRun r = kart(args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_NE(r.err.find("another program"), std::string::npos) << r.err;
  }
  EXPECT_EQ(slurp(store()), before);
}

}  // namespace
}  // namespace kart
