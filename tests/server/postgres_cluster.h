#pragma once

#include <memory>
#include <string>

#include "cleanup_guard.h"
#include "temp_dir.h"

namespace kart::testing {

// A throwaway PostgreSQL cluster for tests: initdb and pg_ctl from Debian's postgresql package
// in a temporary folder, on a free loopback port, with a password. initdb refuses root, so as
// root (CI) the cluster runs as the postgres user (or nobody). Stopped and removed when it goes
// away, and by a watcher if the test process dies first.
class PostgresCluster {
 public:
  // nullptr, with the reason in *why, when PostgreSQL is not installed or does not start.
  static std::unique_ptr<PostgresCluster> start(std::string* why, bool durable = false);
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // postgresql://kart@127.0.0.1:PORT/postgres, without the password (give it as PGPASSWORD).
  std::string url() const;
  // The same with the password inside.
  std::string urlWithPassword() const;
  const std::string& password() const { return password_; }
  int port() const { return port_; }

  bool stop();     // fast shutdown, waits for it
  bool restart();  // starts the stopped cluster again on the same port
  // Runs SQL through psql; its output (unaligned, tuples only), or nullopt-like "" with ok false.
  std::string query(const std::string& sql, bool* ok = nullptr) const;

 private:
  PostgresCluster() = default;
  std::string asOwner(const std::string& command) const;

  TempDir dir_;
  std::string bin_;
  std::string owner_;  // empty: ourselves
  std::string password_;
  int port_ = 0;
  bool durable_ = false;
  std::unique_ptr<CleanupGuard> guard_;
};

}  // namespace kart::testing
