// The deployment of deploy/ on loopback: a throwaway PostgreSQL cluster, three kart-service
// instances and nginx with the real configuration, the game's menu through nginx, a thousand
// reports while an instance is killed and restarted, and the per-player limit across
// instances. Everything is stopped and removed at the end, also when the test fails or dies.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "form_body.h"
#include "kart_run.h"
#include "postgres_cluster.h"
#include "service_process.h"

extern char** environ;

namespace kart::testing {
namespace {

using Clock = std::chrono::steady_clock;

struct Reply {
  int status = -1;  // -1: no answer in time (a hang)
  std::string head;
  std::string body;
};

// One request on a fresh connection from `from` (any 127.x.y.z address), read to the end.
Reply exchange(const std::string& from, int port, const std::string& request, std::chrono::milliseconds wait) {
  Reply reply;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    close(fd);
    reply.status = 0;  // refused: an answer of its own kind, not a hang
    return reply;
  }
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string all;
  const auto until = Clock::now() + wait;
  bool ended = false;
  while (!ended && Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) ended = true;
    else all.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  const auto split = all.find("\r\n\r\n");
  if (!ended || all.rfind("HTTP/1.1 ", 0) != 0 || split == std::string::npos) {
    if (ended) reply.status = 0;  // closed without an answer
    return reply;
  }
  reply.status = std::atoi(all.c_str() + 9);
  reply.head = all.substr(0, split);
  reply.body = all.substr(split + 4);
  return reply;
}

std::string post(const std::string& body, const std::string& extraHeaders = "") {
  return "POST / HTTP/1.1\r\nHost: kart.test\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string reportOf(const std::string& text) { return post(service::FormBody::encode({{"report", text}})); }

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}

bool listening(int port) {
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until) {
    if (exchange("127.0.0.1", port, "", std::chrono::milliseconds(1)).status != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class Deployment : public ::testing::Test {
 protected:
  static constexpr int kInstances = 3;

  void SetUp() override {
    std::string why;
    cluster_ = PostgresCluster::start(&why);
    ASSERT_TRUE(cluster_) << why;
    // The password reaches the instances as libpq's variable, never on their command line.
    setenv("PGPASSWORD", cluster_->password().c_str(), 1);
    chmod(dir_.path().c_str(), 0755);  // nginx's workers read the site as an unprivileged user
    guard_ = std::make_unique<CleanupGuard>("kill -KILL $(cat " + shellQuoted(dir_.file("pids")) +
                                            " 2>/dev/null) 2>/dev/null; kill -TERM $(cat " +
                                            shellQuoted(dir_.file("nginx/nginx.pid")) + " 2>/dev/null) 2>/dev/null; sleep 0.5; rm -rf " +
                                            shellQuoted(dir_.path().string()));
    for (int i = 0; i < kInstances; ++i) {
      ports_.push_back(freeLoopbackPort());
      startInstance(i);
    }
    startNginx();
  }

  void TearDown() override {
    if (nginx_ > 0) {
      kill(nginx_, SIGTERM);
      int status = 0;
      waitpid(nginx_, &status, 0);
    }
    instances_.clear();
    guard_.reset();
    unsetenv("PGPASSWORD");
  }

  void startInstance(int i) {
    instances_.resize(kInstances);
    instances_[static_cast<std::size_t>(i)].reset();
    instances_[static_cast<std::size_t>(i)] = ServiceProcess::start(
        cluster_->url(), dir_.file("instance" + std::to_string(i) + ".log"),
        {"--listen", "127.0.0.1:" + std::to_string(ports_[static_cast<std::size_t>(i)]), "--trust-proxy", "127.0.0.1",
         "--loops", "2", "--access-log", dir_.file("access" + std::to_string(i) + ".log")});
    ASSERT_TRUE(instances_[static_cast<std::size_t>(i)]) << fileText(dir_.file("instance" + std::to_string(i) + ".log"));
    std::ofstream pids(dir_.file("pids"), std::ios::app);
    pids << instances_[static_cast<std::size_t>(i)]->pid() << "\n";
  }

  // The site a browser build leaves in build/web/site, in small: a page and a hashed asset with
  // its precompressed copy.
  void writeSite(const std::filesystem::path& site) {
    std::filesystem::create_directories(site);
    std::ofstream(site / "index.html") << "<!doctype html><title>Kart</title>\n";
    std::ofstream(site / "kart.0123abcd.js") << std::string(2000, 'k');
    ASSERT_EQ(runShell("gzip -k -9 " + shellQuoted((site / "kart.0123abcd.js").string())), 0);
  }

  void startNginx() {
    const std::filesystem::path prefix = dir_.path() / "nginx";
    std::filesystem::create_directories(prefix / "tmp");
    writeSite(dir_.path() / "site");
    nginxPort_ = freeLoopbackPort();
    // deploy/'s files as they are, with this test's addresses and folders put in.
    std::string upstream = fileText(std::filesystem::path(KART_DEPLOY_DIR) / "nginx/kart-upstream.conf");
    std::string site = fileText(std::filesystem::path(KART_DEPLOY_DIR) / "nginx/kart-site.conf");
    ASSERT_FALSE(upstream.empty() || site.empty());
    for (int i = 0; i < kInstances; ++i)
      replaceAll(upstream, "127.0.0.1:808" + std::to_string(i + 1), "127.0.0.1:" + std::to_string(ports_[static_cast<std::size_t>(i)]));
    replaceAll(site, "listen 80;", "listen 127.0.0.1:" + std::to_string(nginxPort_) + ";");
    replaceAll(site, "listen [::]:80;", "");
    replaceAll(site, "/srv/kart/site", (dir_.path() / "site").string());
    std::ofstream(prefix / "kart-upstream.conf") << upstream;
    std::ofstream(prefix / "kart-site.conf") << site;
    const std::string p = prefix.string();
    std::ofstream(prefix / "nginx.conf")
        << (geteuid() == 0 ? "user nobody nogroup;\n" : "") << "worker_processes 2;\npid " << p << "/nginx.pid;\n"
        << "error_log " << p << "/error.log warn;\nevents { worker_connections 2048; }\nhttp {\n"
        << "  include /etc/nginx/mime.types;\n  default_type application/octet-stream;\n  access_log off;\n"
        << "  client_body_temp_path " << p << "/tmp/body;\n  proxy_temp_path " << p << "/tmp/proxy;\n"
        << "  fastcgi_temp_path " << p << "/tmp/fastcgi;\n  uwsgi_temp_path " << p << "/tmp/uwsgi;\n"
        << "  scgi_temp_path " << p << "/tmp/scgi;\n"
        << "  include " << p << "/kart-upstream.conf;\n  include " << p << "/kart-site.conf;\n}\n";
    runShell("chmod -R a+rX " + shellQuoted(dir_.path().string()));
    ASSERT_EQ(runShell("nginx -q -t -p " + shellQuoted(p) + " -c nginx.conf 2>" + shellQuoted(p + "/check.log")), 0)
        << fileText(prefix / "check.log");
    std::string a0 = "nginx", a1 = "-p", a2 = p, a3 = "-c", a4 = "nginx.conf", a5 = "-g", a6 = "daemon off;";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data(), nullptr};
    ASSERT_EQ(posix_spawnp(&nginx_, "nginx", nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(listening(nginxPort_)) << fileText(prefix / "error.log");
  }

  std::map<std::string, int> storedCounts() {
    std::map<std::string, int> counts;
    std::istringstream rows(cluster_->query("SELECT text || '|' || count(*) FROM reports GROUP BY text"));
    for (std::string row; std::getline(rows, row);) {
      const auto bar = row.rfind('|');
      if (bar != std::string::npos) counts[row.substr(0, bar)] = std::atoi(row.c_str() + bar + 1);
    }
    return counts;
  }

  TempDir dir_;
  std::unique_ptr<PostgresCluster> cluster_;
  std::unique_ptr<CleanupGuard> guard_;
  std::vector<int> ports_;
  std::vector<std::unique_ptr<ServiceProcess>> instances_;
  pid_t nginx_ = -1;
  int nginxPort_ = 0;
};

TEST_F(Deployment, ServesTheSiteTheGameAndEveryReportOnceThroughNginx) {
  // The site: the page revalidated, a hashed asset precompressed and cached for good.
  Reply page = exchange("127.0.0.1", nginxPort_, "GET / HTTP/1.1\r\nHost: kart.test\r\nConnection: close\r\n\r\n",
                        std::chrono::seconds(5));
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>Kart</title>"), std::string::npos);
  EXPECT_NE(page.head.find("Cache-Control: no-cache"), std::string::npos) << page.head;
  Reply asset = exchange("127.0.0.1", nginxPort_,
                         "GET /kart.0123abcd.js HTTP/1.1\r\nHost: kart.test\r\nAccept-Encoding: gzip\r\nConnection: close\r\n\r\n",
                         std::chrono::seconds(5));
  EXPECT_EQ(asset.status, 200);
  EXPECT_NE(asset.head.find("Content-Encoding: gzip"), std::string::npos) << asset.head;
  EXPECT_NE(asset.head.find("immutable"), std::string::npos) << asset.head;
  EXPECT_NE(asset.head.find("ETag"), std::string::npos) << asset.head;

  // The game's menu through nginx: the time query books the energy, a report is sent.
  {
    const std::string url = "http://127.0.0.1:" + std::to_string(nginxPort_) + "/";
    const std::string text = "Sent from the menu through nginx";
    process::KartRun r = process::runKart("--headless --seconds 600 --press Report@1 --press ReportField@1.5 --type '" + text +
                                              "@2' --press Send@2.5 --store " + dir_.file("store.db") + " --service " + url,
                                          "LC_ALL= LC_MESSAGES= LANG=C");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(process::jsonField(r.out, "energy"), "5") << r.out;
    EXPECT_EQ(process::jsonField(r.out, "can_play"), "true") << r.out;
    EXPECT_NE(r.out.find("Report sent. Thanks for the help"), std::string::npos) << r.out;
    EXPECT_EQ(storedCounts()[text], 1);
  }

  // A thousand reports from a hundred players while one instance is killed and restarted:
  // every "sent" is stored exactly once, every other answer is an error, nothing hangs.
  constexpr int kPlayers = 100, kEach = 10;
  std::mutex mutex;
  std::map<std::string, int> statusOf;
  std::set<std::string> sent;
  std::atomic<int> done{0};
  std::vector<std::thread> players;
  for (int t = 0; t < 20; ++t) {
    players.emplace_back([&, t] {
      for (int p = t; p < kPlayers; p += 20) {
        const std::string from = "127.0.1." + std::to_string(p + 1);
        for (int i = 0; i < kEach; ++i) {
          const std::string text = "deploy " + from + " #" + std::to_string(i);
          const Reply reply = exchange(from, nginxPort_, reportOf(text), std::chrono::seconds(10));
          std::lock_guard lock(mutex);
          statusOf[text] = reply.status;
          if (reply.status == 200 && reply.body == "sent") sent.insert(text);
          ++done;
        }
      }
    });
  }
  while (done < 300) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  kill(instances_[1]->pid(), SIGKILL);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  startInstance(1);
  for (auto& t : players) t.join();
  ASSERT_EQ(statusOf.size(), static_cast<std::size_t>(kPlayers * kEach));
  int errors = 0;
  for (const auto& [text, status] : statusOf) {
    EXPECT_NE(status, -1) << text << ": no answer";
    if (sent.count(text) == 0) {
      EXPECT_TRUE(status >= 400 || status == 0) << text << ": " << status;
      ++errors;
    }
  }
  const auto stored = storedCounts();
  for (const auto& text : sent) EXPECT_EQ(stored.count(text) ? stored.at(text) : 0, 1) << text;
  for (const auto& [text, count] : stored) EXPECT_EQ(count, 1) << text;
  EXPECT_GE(sent.size(), static_cast<std::size_t>(kPlayers * kEach * 9 / 10)) << errors << " errors";

  // Players are spread over the instances; each player's limit holds across all of them, and a
  // forged X-Forwarded-For does not give a fresh one.
  // (The killed instance lost its buffered log lines, and nginx may rest it past the run.)
  for (int i : {0, 2}) {
    EXPECT_NE(fileText(dir_.file("access" + std::to_string(i) + ".log")).find("POST / 200"), std::string::npos)
        << "instance " << i << " got no report";
  }
  int accepted = 0, limited = 0;
  for (int i = 0; i < 14; ++i) {
    const std::string forged = i >= 10 ? "X-Forwarded-For: 198.51.100." + std::to_string(i) + "\r\n" : "";
    const Reply reply = exchange("127.0.2.1", nginxPort_,
                                 post(service::FormBody::encode({{"report", "limit #" + std::to_string(i)}}), forged),
                                 std::chrono::seconds(5));
    accepted += reply.status == 200;
    limited += reply.status == 429;
  }
  EXPECT_EQ(accepted, 10);
  EXPECT_EQ(limited, 4);

  // `reports` lists PostgreSQL as it lists SQLite: one line per stored report.
  const ServiceProcess::Output listed = ServiceProcess::run({"reports", "--db", cluster_->url()});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(static_cast<std::size_t>(std::count(listed.out.begin(), listed.out.end(), '\n')),
            std::stoul(cluster_->query("SELECT count(*) FROM reports")));
  EXPECT_NE(listed.out.find("\tSent from the menu through nginx\n"), std::string::npos);

  // A password given inside the URL is blanked from the command line others can read.
  {
    auto withPassword = ServiceProcess::start(cluster_->urlWithPassword(), dir_.file("instance-pw.log"));
    ASSERT_TRUE(withPassword);
    std::ofstream(dir_.file("pids"), std::ios::app) << withPassword->pid() << "\n";
    const std::string cmdline = fileText("/proc/" + std::to_string(withPassword->pid()) + "/cmdline");
    EXPECT_NE(cmdline.find("postgresql://kart:"), std::string::npos) << cmdline;
    EXPECT_EQ(cmdline.find(cluster_->password()), std::string::npos) << cmdline;
  }

  // The password is in no log.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    if (entry.path().extension() != ".log") continue;
    EXPECT_EQ(fileText(entry.path()).find(cluster_->password()), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace kart::testing
