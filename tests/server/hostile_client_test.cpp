// Hostile and unlucky clients against the real kart-service on loopback. Every loop is bounded
// by a byte count or a deadline, so a service that misbehaves fails the test instead of hanging.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "service_process.h"
#include "temp_dir.h"

namespace kart::testing {
namespace {

using Clock = std::chrono::steady_clock;
const std::string kTimeQuery =
    "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 9\r\n\r\ntime=true";

int connectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The status of the first answer on fd within `wait`, or -1.
int readStatus(int fd, std::chrono::milliseconds wait) {
  std::string reply;
  const auto until = Clock::now() + wait;
  while (reply.find("\r\n") == std::string::npos && Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[512];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(reply.c_str() + 9) : -1;
}

int exchange(int port, const std::string& bytes, std::chrono::milliseconds wait = std::chrono::milliseconds(1000)) {
  const int fd = connectTo(port);
  if (fd < 0) return -1;
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  const int status = readStatus(fd, wait);
  close(fd);
  return status;
}

long residentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

class HostileClientTest : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }
  void start(const std::vector<std::string>& args) {
    service_.reset();
    service_ = ServiceProcess::start(dir_.file("service.db"), dir_.file("service.log"), args);
    ASSERT_TRUE(service_);
  }
  TempDir dir_;
  std::unique_ptr<ServiceProcess> service_;
};

// A client streams up to 64 MiB after a head that promises a huge request; the refusal must
// come while it is still sending, and the service must not grow with what it was sent.
TEST_F(HostileClientTest, HugeRequestsAreRefusedEarlyAndCostNoMemory) {
  struct Case {
    const char* name;
    std::string head;
    std::string filler;
    int status;
  };
  const std::string headerLine = "X-Filler: " + std::string(8000, 'a') + "\r\n";
  std::string chunk = "2000\r\n" + std::string(0x2000, 'b') + "\r\n";
  for (const Case& c : {Case{"chunked body", "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", chunk, 413},
                        Case{"header lines", "POST / HTTP/1.1\r\nHost: x\r\n", headerLine, 431},
                        Case{"declared length", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 268435456\r\n\r\n",
                             std::string(8192, 'c'), 413}}) {
    const long before = residentKiB(service_->pid());
    const int fd = connectTo(service_->port());
    ASSERT_GE(fd, 0);
    fcntl(fd, F_SETFL, O_NONBLOCK);
    send(fd, c.head.data(), c.head.size(), MSG_NOSIGNAL);
    std::size_t sent = 0;
    int status = -1;
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (status < 0 && sent < (64u << 20) && Clock::now() < until) {
      const ssize_t n = send(fd, c.filler.data(), c.filler.size(), MSG_NOSIGNAL);
      if (n > 0) sent += static_cast<std::size_t>(n);
      pollfd p{fd, POLLIN, 0};
      if (n <= 0 || poll(&p, 1, 0) > 0) status = readStatus(fd, std::chrono::milliseconds(n <= 0 ? 20 : 500));
      if (n < 0 && errno != EAGAIN) break;
    }
    close(fd);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_LT(sent, 8u << 20) << c.name << ": the refusal came late";
    EXPECT_LT(residentKiB(service_->pid()) - before, 4 * 1024) << c.name;
    EXPECT_EQ(exchange(service_->port(), kTimeQuery), 200) << c.name;
  }
}

TEST_F(HostileClientTest, SmugglingShapesGet400) {
  for (const std::string& head : {std::string("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\nContent-Length: 10\r\n\r\n"),
                                  std::string("POST / HTTP/1.1\r\nHost: x\r\nX-A: a\0b\r\nContent-Length: 9\r\n\r\n", 57)}) {
    EXPECT_EQ(exchange(service_->port(), head + "time=true"), 400);
  }
}

// 200 clients that never finish their request hold no worker: others are answered at once.
TEST_F(HostileClientTest, SlowClientsDoNotStarveOthersAndMeetTheirDeadline) {
  std::vector<int> slow;
  for (int i = 0; i < 200; ++i) {
    const int fd = connectTo(service_->port());
    ASSERT_GE(fd, 0);
    send(fd, "POST / HTTP/1.1\r\nHost: x\r\nConte", 32, MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(exchange(service_->port(), kTimeQuery, std::chrono::milliseconds(1000)), 200);
  // The request's deadline (3 s from its first byte) ends the slow ones with a 408.
  EXPECT_EQ(readStatus(slow.front(), std::chrono::milliseconds(5000)), 408);
  for (int fd : slow) close(fd);
}

TEST_F(HostileClientTest, FullServiceClosesIdleConnectionsFirstThenRefusesQuickly) {
  // Several loops: the cap and the eviction hold across them.
  start({"--max-connections", "8", "--loops", "4"});
  std::vector<int> idle;
  for (int i = 0; i < 8; ++i) {
    idle.push_back(connectTo(service_->port()));
    send(idle.back(), kTimeQuery.data(), kTimeQuery.size(), MSG_NOSIGNAL);
    ASSERT_EQ(readStatus(idle.back(), std::chrono::milliseconds(1000)), 200);
  }
  EXPECT_EQ(exchange(service_->port(), kTimeQuery), 200);  // room made by closing an idle one
  std::vector<int> busy;
  for (int i = 0; i < 8; ++i) {
    busy.push_back(connectTo(service_->port()));
    send(busy.back(), "POST / HTTP/1.1\r\nHost: x\r\n", 26, MSG_NOSIGNAL);
    // Until its bytes are read a connection is idle, and may itself be closed to make room.
    usleep(20'000);
  }
  usleep(200'000);
  EXPECT_EQ(exchange(service_->port(), kTimeQuery), 503);
  for (int fd : idle) close(fd);
  for (int fd : busy) close(fd);
}

// The whole answer on fd, up to the first `until` text or the connection's end, within 1 s.
std::string readUntil(int fd, const std::string& until) {
  std::string reply;
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  while (reply.find(until) == std::string::npos && Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[512];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  return reply;
}

bool closedWithin(int fd, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  char byte;
  return poll(&p, 1, static_cast<int>(wait.count())) > 0 && recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// An HTTP/1.0 client learns that the connection stays open, an HTTP/1.0 Expect gets no interim
// answer, and a chunked HTTP/1.0 request ends its connection.
TEST_F(HostileClientTest, Http10ConnectionsEndAsTheClientExpects) {
  const std::string body = "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 9\r\n\r\ntime=true";
  int fd = connectTo(service_->port());
  const std::string keepAlive = "POST / HTTP/1.0\r\nConnection: keep-alive\r\n" + body;
  send(fd, keepAlive.data(), keepAlive.size(), MSG_NOSIGNAL);
  std::string reply = readUntil(fd, "\r\n\r\n");
  EXPECT_NE(reply.find("\r\nConnection: keep-alive\r\n"), std::string::npos) << reply;
  EXPECT_FALSE(closedWithin(fd, std::chrono::milliseconds(200)));
  close(fd);

  fd = connectTo(service_->port());
  const std::string expect = "POST / HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 9\r\n\r\n";
  send(fd, expect.data(), expect.size(), MSG_NOSIGNAL);
  EXPECT_EQ(readUntil(fd, "\r\n\r\n"), "") << "no 100 Continue for HTTP/1.0";
  send(fd, "time=true", 9, MSG_NOSIGNAL);
  reply = readUntil(fd, "\r\n\r\n");
  EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
  EXPECT_TRUE(closedWithin(fd, std::chrono::milliseconds(1000)));
  close(fd);

  fd = connectTo(service_->port());
  const std::string chunked =
      "POST / HTTP/1.0\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked\r\n\r\n9\r\ntime=true\r\n0\r\n\r\n";
  send(fd, chunked.data(), chunked.size(), MSG_NOSIGNAL);
  reply = readUntil(fd, "\r\n\r\n");
  EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
  EXPECT_TRUE(closedWithin(fd, std::chrono::milliseconds(1000)));
  close(fd);
}

long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());  // utime, stime
  }
  return ticks;
}

// At a descriptor limit below the idle crowd, the service neither spins nor ignores newcomers.
TEST_F(HostileClientTest, FewDescriptorsStillServeNewcomersWithoutSpinning) {
  service_.reset();
  service_ = ServiceProcess::start(dir_.file("service.db"), dir_.file("service.log"), {}, {"prlimit", "--nofile=64:64", "--"});
  ASSERT_TRUE(service_);
  std::vector<int> idle;
  for (int i = 0; i < 100; ++i) idle.push_back(connectTo(service_->port()));
  usleep(100'000);
  const long before = cpuTicks(service_->pid());
  usleep(500'000);
  const long spent = cpuTicks(service_->pid()) - before;
  EXPECT_LT(spent, 25) << "ticks of CPU in 0.5 s with 100 idle connections";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(exchange(service_->port(), kTimeQuery), 200) << i;
  for (int fd : idle) close(fd);
}

TEST_F(HostileClientTest, SigtermEndsPromptlyDespiteSlowClients) {
  std::vector<int> slow;
  for (int i = 0; i < 50; ++i) {
    slow.push_back(connectTo(service_->port()));
    send(slow.back(), "POST / HTTP/1.1\r\nHost: x\r\n", 26, MSG_NOSIGNAL);
  }
  const auto start = Clock::now();
  EXPECT_EQ(service_->stop(), 0);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
  for (int fd : slow) close(fd);
}

TEST(ServiceDatabasePaths, ReportsOfAMissingDatabaseCreateNothingAndAUriIsAFile) {
  TempDir dir;
  const auto listing = ServiceProcess::run({"reports", "--db", dir.file("typo.db")});
  EXPECT_EQ(listing.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("typo.db")));

  const std::string uri = dir.file("file:r.db?mode=memory");
  // Relative to the service's directory: the name is given as the user would type it.
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  {
    auto service = ServiceProcess::start("file:r.db?mode=memory", dir.file("log"));
    ASSERT_TRUE(service);
    EXPECT_EQ(exchange(service->port(),
                       "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 15\r\nConnection: close\r\n\r\nreport=kept+it"
                       "!"),
              200);
    EXPECT_EQ(service->stop(), 0);
  }
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(std::filesystem::exists(uri));
  const auto kept = ServiceProcess::run({"reports", "--db", uri});
  EXPECT_NE(kept.out.find("kept it!"), std::string::npos) << kept.out << kept.err;
}

}  // namespace
}  // namespace kart::testing
