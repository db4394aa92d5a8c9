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

// An exit code of -1 means that the program was ended by a signal, such as the alarm, and returned
// no code of its own.
struct KartRun {
  int exitCode = -1;
  std::string out, err;
};

// Reads in binary, so two results can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct KartStoreTest : ::testing::Test {
  kart::testing::TempDir tmp;
  // A reference into tmp, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  const fs::path& dir = tmp.path();
  KartStoreTest() { fs::permissions(dir, fs::perms::all); }  // reachable by the unprivileged run
  std::string store() const { return (dir / "store.db").string(); }

  // Runs `kart store ARGS --store PATH`; asNobody: as an unprivileged user even when the tests
  // run as root (who ignores file permissions). Ends within 20 s.
  KartRun kart(std::vector<std::string> args, bool asNobody = false, const std::string& path = {}) {
    // The arguments are a copy, so they can be extended here: {"get", "Money"} becomes store get
    // Money --store PATH.
    args.insert(args.begin(), "store");
    args.push_back("--store");
    args.push_back(path.empty() ? store() : path);
    return run(args, asNobody);
  }
  // Runs `kart ARGS`, its output files outside the store's folder so that a file-size limit
  // (ulimit -f: the whole process, SIGXFSZ left as the shell leaves it) reaches only the store.
  KartRun run(std::vector<std::string> args, bool asNobody = false, rlim_t maxFileBytes = RLIM_INFINITY) {
    // The names are the folder's own path with an ending added, so the files lie beside it and do
    // not upset the tests that count its entries.
    const fs::path out = dir.string() + ".out", err = dir.string() + ".err";
    pid_t pid = fork();
    if (pid == 0) {
      // Both files are opened before the change of user, because the unprivileged user may have no
      // right to create files there.
      dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 1);
      dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
      // The group has to go first: once the user is no longer root, the process may not change its
      // group. When the tests do not run as root, the step is skipped and the child keeps their
      // user. Codes 90 to 92 mark a failed preparation and differ from the codes the tests expect.
      if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
      // The size limit and the pending alarm both survive execv, so they bind the program under
      // test and not just this short-lived child.
      rlimit limit{maxFileBytes, maxFileBytes};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(92);
      alarm(20);
      // execv wants writable char pointers and a null pointer at the end. The pointers lead into
      // args, which must not change between here and the call.
      std::vector<char*> argv{const_cast<char*>(KART_PATH)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(KART_PATH, argv.data());
      // Reached only when execv fails. _exit leaves out the exit handlers and buffered output that
      // the child copied from the test process.
      _exit(91);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The child has ended by now, so both files are complete. They are read before the removal
    // below.
    KartRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
  }
  void readOnly(const fs::path& p) {
    // Execute permission stays because a folder cannot be entered without it. Root ignores the
    // missing write permission, so a test that relies on it has to run the program with asNobody.
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                           fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  }
};

TEST_F(KartStoreTest, UsageErrorsTouchNoFile) {
  std::ofstream(store(), std::ios::binary) << std::string(4096, 'x');  // damaged: would be moved aside
  for (auto args : std::vector<std::vector<std::string>>{{"bogus"}, {"set", "K", "int", "x"}, {"get"}}) {
    EXPECT_EQ(kart(args).exitCode, 2) << args[0];
  }
  // One entry means that the damaged store is still there under some name and that no second file
  // was made beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // The second half starts with no store, to show that a wrong command does not create one either.
  fs::remove(store());
  EXPECT_EQ(kart({"bogus"}).exitCode, 2);
  EXPECT_FALSE(fs::exists(store()));
}

TEST_F(KartStoreTest, WriteThatCannotBeMadeExitsOneWithTheReason) {
  ASSERT_EQ(kart({"set", "Money", "int", "5"}).exitCode, 0);
  readOnly(store());
  // Reset is tried as well as set, since it also has to write.
  for (auto args : std::vector<std::vector<std::string>>{{"set", "Money", "int", "6"}, {"reset"}}) {
    KartRun r = kart(args, true);
    EXPECT_EQ(r.exitCode, 1) << args[0] << r.err;
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  }
  // Write permission is given back before the value is read. The 5 then shows that neither the set
  // nor the reset got through.
  fs::permissions(store(), fs::perms::all);
  EXPECT_EQ(kart({"get", "Money"}).out, "5\n");
}

TEST_F(KartStoreTest, ReadOnlyDirectoryStillLetsDumpReadAReadableStore) {
  ASSERT_EQ(kart({"set", "Money", "int", "5"}).exitCode, 0);
  // The folder is now closed to the unprivileged user, who can create no side file next to the
  // store, so the dump has to get by without one.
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
  // Taken after sqlite3_close, when the file has its final bytes. The comparison at the end also
  // catches a change to the header alone, which a query of the table would miss.
  const std::string before = slurp(store());
  for (auto args : std::vector<std::vector<std::string>>{{"dump"}, {"set", "Money", "int", "1"}}) {
    KartRun r = kart(args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_NE(r.err.find("another program"), std::string::npos) << r.err;
  }
  EXPECT_EQ(slurp(store()), before);
}

std::string journalMode(const std::string& path) {
  sqlite3* db = nullptr;
  std::string mode;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // Finalizing comes before closing, because sqlite3_close refuses while a statement is still
    // open. A null statement is accepted, which covers a failed prepare.
    sqlite3_finalize(st);
  }
  // Also runs after a failed open, since SQLite usually hands out a handle even then and it has to
  // be released.
  sqlite3_close(db);
  return mode;
}

// Faults found by probing the built game and `kart store` with real files and limits.
TEST_F(KartStoreTest, FileSizeLimitPlaysOnWithTheNoticeAsAFullDiskDoes) {
  // 4 KiB, as `ulimit -f 4`: the first page fits, the first write to the journal does not.
  KartRun r = run({"--headless", "--seconds", "2", "--store", store()}, false, 4096);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Two seconds at 60 frames a second make 120, so the game ran to its end and did not stop at the
  // failed write.
  EXPECT_NE(r.out.find("\"frames\":120"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("progress is not being saved"), std::string::npos) << r.err;
}

TEST_F(KartStoreTest, StartRemovesTextKeysThatAreNotOfTheStoredLanguage) {
  struct Case {
    int language;
    const char* key;
  } cases[] = {{0, "L_39"}, {0, "A_10"}, {4, "L_44"}, {4, "A_11"}};
  for (const Case& c : cases) {
    // Each case starts without a file, so keys left by the case before cannot influence it.
    fs::remove(store());
    ASSERT_EQ(kart({"set", "Language", "int", std::to_string(c.language)}).exitCode, 0);
    ASSERT_EQ(kart({"set", c.key, "string", "x"}).exitCode, 0);
    ASSERT_EQ(run({"--headless", "--frames", "20", "--store", store()}).exitCode, 0);
    // Exit code 1 from get means that the key is gone after the game's start.
    EXPECT_EQ(kart({"get", c.key}).exitCode, 1) << c.language << " " << c.key;
    // The same start leaves no L_0 for language 0, so get prints nothing, but for language 4 it
    // has to be there as "Jouer". Removing every text key would therefore fail the last two cases.
    EXPECT_EQ(kart({"get", "L_0"}).out, c.language == 0 ? "" : "Jouer\n");
  }
}

TEST_F(KartStoreTest, ReadingNeverCreatesOrChangesAFile) {
  fs::create_directory(dir / "folder");
  std::ofstream(dir / "plain") << "not a folder";
  struct Case {
    const char* path;
    // The code expected from dump. A get of Money exits with 1 in all four rows, because none of
    // these paths holds the key.
    int exitCode;
    const char* out;
    const char* reason;
  } cases[] = {
      {"typo.db", 0, "{}\n", "does not exist"},
      {"plain/store.db", 1, "", "Not a directory"},
      {"folder", 1, "", "not a file"},
      {"new/deeper/store.db", 0, "{}\n", "does not exist"},
  };
  for (const Case& c : cases) {
    // Counted recursively, so a newly made folder such as "new" or "new/deeper" would show as well
    // as a file.
    const auto before = std::distance(fs::recursive_directory_iterator(dir), fs::recursive_directory_iterator());
    for (auto args : std::vector<std::vector<std::string>>{{"dump"}, {"get", "Money"}}) {
      KartRun r = kart(args, false, (dir / c.path).string());
      EXPECT_EQ(r.exitCode, args[0] == "get" ? 1 : c.exitCode) << c.path << " " << args[0] << r.err;
      if (args[0] == "dump") {
        EXPECT_EQ(r.out, c.out) << c.path;
      }
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.path << " " << args[0] << ": " << r.err;
    }
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dir), fs::recursive_directory_iterator()), before) << c.path;
  }
  // A WAL store read while nobody has it open: no -wal or -shm file is left behind.
  ASSERT_EQ(kart({"set", "Money", "int", "5"}).exitCode, 0);
  // The finished set must leave no -wal file. Otherwise the checks after the get could not tell
  // which of the two commands had left it.
  ASSERT_FALSE(fs::exists(store() + "-wal"));
  EXPECT_EQ(kart({"get", "Money"}).out, "5\n");
  EXPECT_FALSE(fs::exists(store() + "-wal"));
  EXPECT_FALSE(fs::exists(store() + "-shm"));
}

TEST_F(KartStoreTest, AnotherProgramsTableNamedEntriesIsNotOurs) {
  // Each schema resembles the store in one respect and differs in another: the first has the
  // table's name but other columns, the second has the columns but a foreign table beside them,
  // and the third has only such a table but carries a foreign application id.
  struct Case {
    const char* schema;
  } cases[] = {
      {"CREATE TABLE entries(id INTEGER PRIMARY KEY, title TEXT); INSERT INTO entries VALUES(1, 'diary');"},
      {"CREATE TABLE entries(key TEXT, type INTEGER, value); CREATE TABLE notes(x); INSERT INTO notes VALUES(1);"},
      {"PRAGMA application_id=1; CREATE TABLE entries(key TEXT, type INTEGER, value);"},
  };
  for (const Case& c : cases) {
    fs::remove(store());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.schema, nullptr, nullptr, nullptr), SQLITE_OK) << c.schema;
    sqlite3_close(db);
    const std::string before = slurp(store());
    KartRun dump = kart({"dump"});
    EXPECT_EQ(dump.exitCode, 1) << c.schema;
    EXPECT_NE(dump.err.find("another program"), std::string::npos) << dump.err;
    KartRun game = run({"--headless", "--frames", "5", "--store", store()});
    // The game plays on and exits with 0 where kart store gives up with 1; both name the reason
    // and both leave the file alone.
    EXPECT_EQ(game.exitCode, 0) << game.err;
    EXPECT_NE(game.err.find("another program"), std::string::npos) << game.err;
    EXPECT_EQ(slurp(store()), before) << c.schema;
    // A new SQLite database is in "delete" mode. A switch to WAL would be kept in the file, so
    // this shows that the refusal came before the mode was touched.
    EXPECT_EQ(journalMode(store()), "delete") << c.schema;
    EXPECT_FALSE(fs::exists(store() + "-wal"));
  }
}

// What Python's json module makes of a JSON text read strictly as UTF-8: the value at path,
// written back with every non-ASCII character escaped, or "refused".
std::string strictJson(const fs::path& file, const std::string& text, const std::vector<std::string>& path) {
  std::ofstream(file, std::ios::binary) << text;
  std::string command = "python3 -c 'import json,sys\n"
                        "v=json.loads(open(sys.argv[1],\"rb\").read().decode(\"utf-8\"))\n"
                        "for k in sys.argv[2:]: v=v[k]\n"
                        "print(json.dumps(v))' " + file.string();
  // Each name becomes one step into the parsed value: {"BackNumber", "value"} reads
  // v["BackNumber"]["value"].
  for (const auto& k : path) command += " " + k;
  std::string out;
  if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // Python ends with an error on bytes that are not UTF-8, on text that is not JSON and on a
    // missing key, so all three come back as "refused".
    if (pclose(p) != 0) return "refused";
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST_F(KartStoreTest, SummaryAndDumpAreStrictJsonWhateverBytesATextHolds) {
  if (std::system("python3 -c pass 2>/dev/null") != 0) GTEST_SKIP() << "needs python3";
  // Each byte that is not part of valid UTF-8 becomes one U+FFFD. The encoded surrogate ed a0 80
  // gives three and the overlong c0 af gives two. Valid characters must survive: the four-byte car
  // is expected as the pair d83d de97, since Python escapes it in UTF-16 units.
  struct Case {
    std::string text, json;
  } cases[] = {
      {"bad \xff\xfe", "\"bad \\ufffd\\ufffd\""},
      {"\x01\x1f\x7f \"q\" \\", "\"\\u0001\\u001f\\u007f \\\"q\\\" \\\\\""},
      {"\xed\xa0\x80 \xc0\xaf", "\"\\ufffd\\ufffd\\ufffd \\ufffd\\ufffd\""},
      {"K\xc3\xb6ln \xf0\x9f\x9a\x97", "\"K\\u00f6ln \\ud83d\\ude97\""},
  };
  for (const Case& c : cases) {
    fs::remove(store());
    // Typed into the report field, which the summary shows while the panel is open.
    KartRun game = run({"--headless", "--seconds", "3", "--store", store(), "--press", "Report@1", "--press",
                        "ReportField@1.5", "--type", c.text + "@2"});
    // The presses at 1 s and 1.5 s and the text at 2 s all fall within the 3 s run, which leaves
    // the panel open when the summary is written.
    ASSERT_EQ(game.exitCode, 0) << game.err;
    EXPECT_EQ(strictJson(dir / "summary.json", game.out, {"report_text"}), c.json) << game.out;
    ASSERT_EQ(kart({"set", "BackNumber", "string", c.text}).exitCode, 0);
    EXPECT_EQ(strictJson(dir / "dump.json", kart({"dump"}).out, {"BackNumber", "value"}), c.json);
  }
}

}  // namespace
}  // namespace kart
