/*
 * Creates, runs and removes a private PostgreSQL cluster by calling the server's own programs
 * through the shell. start() finds the programs, picks the account, writes the password file and
 * sets up the cleanup script before initdb runs, so a failure after that point still leaves the
 * removal to the guard. The first start goes through restart(), which needs bin_, owner_, port_
 * and durable_ to be set.
 */
#include "postgres_cluster.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace kart::testing {
namespace {

// Debian keeps the server programs out of PATH, under /usr/lib/postgresql/VERSION/bin.
std::string serverBinaries() {
  // A missing folder sets error, the loop never runs and the result is empty, which start()
  // reports as not installed. Paths compare as text, so 16 is taken over 15.
  std::string best;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/usr/lib/postgresql", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const auto bin = it->path() / "bin";
    if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") && bin.string() > best)
      best = bin.string();
  }
  return best;
}

void giveTo(const std::filesystem::path& path, const passwd* owner) {
  if (owner) [[maybe_unused]] int rc = chown(path.c_str(), owner->pw_uid, owner->pw_gid);
}

}  // namespace

// The relative names pwfile, initdb.log and server.log depend on the cd. With an owner, the whole
// line is quoted once more, because a second shell parses it.
std::string PostgresCluster::asOwner(const std::string& command) const {
  // cd: the owner may not be allowed into the test's working directory.
  const std::string line = "cd " + shellQuoted(dir_.path().string()) + " && " + command;
  return owner_.empty() ? line : "runuser -u " + owner_ + " -- sh -c " + shellQuoted(line);
}

std::unique_ptr<PostgresCluster> PostgresCluster::start(std::string* why, bool durable) {
  std::unique_ptr<PostgresCluster> cluster(new PostgresCluster());
  PostgresCluster& c = *cluster;
  c.durable_ = durable;
  c.bin_ = serverBinaries();
  if (c.bin_.empty()) {
    *why = "PostgreSQL's server programs are not installed (tools/deps.sh installs them)";
    return nullptr;
  }
  const passwd* owner = nullptr;
  if (geteuid() == 0) {
    owner = getpwnam("postgres");
    if (!owner) owner = getpwnam("nobody");
    if (!owner) {
      *why = "running as root and neither a postgres nor a nobody user exists";
      return nullptr;
    }
    c.owner_ = owner->pw_name;
  }
  std::random_device random;
  // Only letters and digits, so urlWithPassword() can insert it without escaping.
  c.password_ = "pw" + std::to_string(random()) + std::to_string(random());
  const auto& dir = c.dir_.path();
  // The folder is closed to other users before the password is written into it. The temporary
  // stream closes at the end of its statement, so the file is complete when initdb reads it.
  chmod(dir.c_str(), 0700);
  giveTo(dir, owner);
  std::ofstream(dir / "pwfile") << c.password_ << "\n";
  giveTo(dir / "pwfile", owner);
  const std::string data = (dir / "data").string();
  // The semicolon before rm lets the folder go even when there was no server to stop. An immediate
  // stop skips the clean shutdown, which data about to be deleted does not need.
  const std::string script = "export PATH=" + shellQuoted(c.bin_) + ":$PATH; " +
                             c.asOwner("pg_ctl -D " + shellQuoted(data) + " -m immediate -w stop >/dev/null 2>&1") +
                             "; rm -rf " + shellQuoted(dir.string());
  c.guard_ = std::make_unique<CleanupGuard>(script);
  const std::string initdb = c.asOwner(shellQuoted(c.bin_ + "/initdb") + " -D " + shellQuoted(data) +
                                       " -U kart --auth=scram-sha-256 --pwfile=pwfile -E UTF8 --no-locale --no-sync"
                                       " >initdb.log 2>&1");
  if (runShell(initdb, 60) != 0) {
    *why = "initdb failed";
    return nullptr;
  }
  c.port_ = freeLoopbackPort();
  if (!c.restart()) {
    *why = "pg_ctl start failed";
    return nullptr;
  }
  return cluster;
}

bool PostgresCluster::restart() {
  const std::string data = (dir_.path() / "data").string();
  // Only loopback TCP, the socket in our folder; without durability a test's cluster is fast.
  std::string options = "-p " + std::to_string(port_) + " -k " + dir_.path().string() +
                        " -c listen_addresses=127.0.0.1 -c max_connections=50";
  if (!durable_) options += " -c fsync=off -c full_page_writes=off";
  // -w waits until the server accepts connections, so true means that a client can connect at
  // once.
  return runShell(asOwner(shellQuoted(bin_ + "/pg_ctl") + " -D " + shellQuoted(data) + " -l server.log -w -t 30 -o " +
                          shellQuoted(options) + " start >/dev/null 2>&1"),
                  60) == 0;
}

bool PostgresCluster::stop() {
  const std::string data = (dir_.path() / "data").string();
  // Fast mode disconnects open sessions, so a store that still holds one cannot delay the stop.
  return runShell(asOwner(shellQuoted(bin_ + "/pg_ctl") + " -D " + shellQuoted(data) + " -m fast -w stop >/dev/null 2>&1"),
                  60) == 0;
}

PostgresCluster::~PostgresCluster() {
  guard_.reset();  // stops the cluster and removes the folder
}

std::string PostgresCluster::url() const { return "postgresql://kart@127.0.0.1:" + std::to_string(port_) + "/postgres"; }

std::string PostgresCluster::urlWithPassword() const {
  return "postgresql://kart:" + password_ + "@127.0.0.1:" + std::to_string(port_) + "/postgres";
}

std::string PostgresCluster::query(const std::string& sql, bool* ok) const {
  const std::string out = (dir_.path() / "query.out").string();
  // Errors go to the same file as the rows, so after a failure the returned text is psql's
  // message. The fixed file name means that calls must not overlap.
  const int rc = runShell("PGPASSWORD=" + shellQuoted(password_) + " psql -X -q -A -t -v ON_ERROR_STOP=1 -d " +
                              shellQuoted(url()) + " -c " + shellQuoted(sql) + " >" + shellQuoted(out) + " 2>&1",
                          30);
  if (ok) *ok = rc == 0;
  std::ifstream in(out);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kart::testing
