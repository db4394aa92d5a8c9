// Runs the real kart-service executable on a free loopback port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>
#include <set>
#include <thread>

#include "form_body.h"
#include "report_store.h"
#include "service_process.h"
#include "temp_dir.h"

namespace kart::testing {
namespace {

using service::FormBody;
using Clock = std::chrono::steady_clock;

struct Answer {
  int status = -1;  // -1: no HTTP answer at all
  std::string body;
};

// The time limits keep a silent service from blocking a test; a request that runs into one comes
// back as an empty result.
std::unique_ptr<httplib::Client> clientFor(int port) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_connection_timeout(std::chrono::seconds(2));
  client->set_read_timeout(std::chrono::seconds(5));
  client->set_write_timeout(std::chrono::seconds(5));
  return client;
}

Answer post(httplib::Client& client, const std::string& body, const std::string& path = "/") {
  auto res = client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
  if (!res) return {};
  return {res->status, res->body};
}

std::string reportBody(const std::string& text) { return FormBody::encode({{"report", text}}); }

// Reads the database from the test process, not through the service. An open or query error is
// recorded as a test failure before the empty list is returned, so a caller that expects no rows
// cannot pass by accident.
std::vector<std::string> storedTexts(const std::string& dbPath) {
  auto store = service::ReportStore::open(dbPath);
  EXPECT_TRUE(store.ok()) << store.error();
  if (!store.ok()) return {};
  auto rows = store.value()->list();
  EXPECT_TRUE(rows.ok()) << rows.error();
  std::vector<std::string> texts;
  if (rows.ok()) {
    for (const auto& row : rows.value()) texts.push_back(row.text);
  }
  return texts;
}

// Sends raw bytes and returns the answer's head, or what came back before
// the peer closed or 2 s passed. halfClose: hang up our side after sending.
std::string rawExchange(int port, const std::string& bytes, bool halfClose) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return {};
  timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
  // could end the whole test program. A send that takes fewer bytes than given leaves the reply
  // empty.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
    if (halfClose) shutdown(fd, SHUT_WR);
    char buffer[1024];
    ssize_t n = 0;
    while (reply.find("\r\n\r\n") == std::string::npos && (n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
      reply.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return reply;
}

// Gives each test a service with its own directory and database, and one HTTP client aimed at it.
// Tests that need other flags or a restart call stop and then startService, which keeps the
// database and log files but makes a new client, because the service listens on port 0 and its
// port can change with each start.
class ServiceProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { startService(); }

  void startService(const std::vector<std::string>& extraArgs = {}) {
    service_ = ServiceProcess::start(db_, dir_.file("service.log"), extraArgs);
    ASSERT_TRUE(service_) << "kart-service did not start";
    client_ = clientFor(service_->port());
  }

  // Declaration order matters: db_ is computed from dir_, and members are destroyed in reverse, so
  // the service is stopped before dir_ goes.
  TempDir dir_;
  std::string db_ = dir_.file("service.db");
  std::unique_ptr<ServiceProcess> service_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ServiceProcessTest, TimeIsAWholeNumberCloseToTheClock) {
  const auto answer = post(*client_, "time=true");
  ASSERT_EQ(answer.status, 200);
  ASSERT_FALSE(answer.body.empty());
  EXPECT_EQ(answer.body.find_first_not_of("0123456789"), std::string::npos) << answer.body;
  const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_LE(std::llabs(std::stoll(answer.body) - now), 2);
}

TEST_F(ServiceProcessTest, ReportsAreSentStoredVerbatimAndListed) {
  // The quote and semicolon would break an SQL statement pasted together from text, the signs & %
  // + = have meanings in form bodies, and the accented letter and the emoji are multi-byte UTF-8.
  const std::vector<std::string> texts{
      "The kart clips through the wall on lap 2",
      "x'); DROP TABLE reports; --",
      "caf\xC3\xA9 & 100% + more = \xF0\x9F\x8F\x8E",
  };
  for (const auto& text : texts) {
    const auto answer = post(*client_, reportBody(text));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "sent");
  }
  EXPECT_EQ(storedTexts(db_), texts);

  const auto listing = ServiceProcess::run({"reports", "--db", db_});
  EXPECT_EQ(listing.exitCode, 0) << listing.err;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Ids start at 1 in a new database, so texts[0] is found by "1" and a tab. The checks expect a
    // time ending in Z and then the text, each closed off by tabs, so the text must begin a
    // column.
    const std::string id = std::to_string(i + 1) + "\t";
    const auto line = listing.out.find(id);
    ASSERT_NE(line, std::string::npos) << listing.out;
    const auto end = listing.out.find('\n', line);
    const std::string row = listing.out.substr(line, end - line);
    EXPECT_NE(row.find("\t" + texts[i]), std::string::npos) << row;
    EXPECT_NE(row.find("Z\t"), std::string::npos) << "ISO-8601 UTC time: " << row;
  }
}

TEST_F(ServiceProcessTest, BadInputsGetTheirCodeAndStoreNothing) {
  struct Case {
    const char* what;
    std::string path;
    std::string body;
    int status;
  };
  // A 4001-byte report is far below 16 KiB, so it is refused as a report with 400, while 17408
  // bytes break the body limit and give 413. %FF and %FE occur nowhere in valid UTF-8; a NUL is
  // valid there and still refused.
  const Case cases[] = {
      {"unknown path", "/reports", reportBody("x"), 404},
      {"no known field", "/", "hello=world", 400},
      {"two known fields", "/", "time=true&report=x", 400},
      {"time with another value", "/", "time=yes", 400},
      {"empty report", "/", "report=", 400},
      {"report over 4000 bytes", "/", reportBody(std::string(4001, 'r')), 400},
      {"report not UTF-8", "/", "report=%FF%FE", 400},
      {"report holding a NUL", "/", "report=a%00b", 400},
      {"empty advert placement", "/", "advert=", 400},
      {"body over 16 KiB", "/", reportBody(std::string(17 * 1024, 'r')), 413},
  };
  for (const auto& c : cases) {
    const auto answer = post(*client_, c.body, c.path);
    EXPECT_EQ(answer.status, c.status) << c.what;
    EXPECT_FALSE(answer.body.empty()) << c.what;
  }
  auto get = client_->Get("/");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);
  auto json = client_->Post("/", "{\"report\":\"x\"}", "application/json");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->status, 415);

  // Goes over a bare socket because the HTTP client writes well-formed requests. rfind from
  // position 0 can match only at the beginning, so the reply must open with this status line.
  EXPECT_EQ(rawExchange(service_->port(), "NONSENSE\r\n\r\n", false).rfind("HTTP/1.1 400", 0), 0u);
  // A body cut short, then the connection dropped: nothing may be stored.
  rawExchange(service_->port(),
              "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 100\r\n\r\nreport=partial",
              true);
  // The cut-off request delivered 14 of its announced 100 bytes. What did arrive is a valid form
  // by itself, so the missing length is the only sign that it must not be stored.
  EXPECT_TRUE(storedTexts(db_).empty());
  EXPECT_EQ(post(*client_, "time=true").status, 200) << "still serving after bad input";
}

TEST_F(ServiceProcessTest, AdvertAnswersAFormOr404) {
  const auto advert = post(*client_, "advert=rewardedVideo");
  ASSERT_EQ(advert.status, 200);
  auto form = FormBody::parse(advert.body);
  ASSERT_TRUE(form.ok()) << advert.body;
  ASSERT_NE(form.value().find("title"), nullptr);
  ASSERT_NE(form.value().find("seconds"), nullptr);
  EXPECT_EQ(*form.value().find("seconds"), "15");
  EXPECT_EQ(post(*client_, "advert=bannerTop").status, 404);
}

TEST_F(ServiceProcessTest, RateLimitHoldsPerAddress) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(post(*client_, reportBody("r" + std::to_string(i))).body, "sent") << i;
  EXPECT_EQ(post(*client_, reportBody("eleventh")).status, 429);
  EXPECT_EQ(post(*client_, "time=true").status, 200);
  EXPECT_EQ(storedTexts(db_).size(), 10u);
}

// Behind a trusted proxy each forwarded client has its own allowance; from anyone else the
// header is ignored, so a client cannot pick a fresh address for itself.
TEST_F(ServiceProcessTest, RateLimitFollowsForwardedForOnlyFromTrustedProxies) {
  // Captures by reference, so after the restart below it posts through the new client_.
  const auto reportAs = [&](const std::string& client, const std::string& text) {
    auto res = client_->Post("/", {{"X-Forwarded-For", client}}, reportBody(text), "application/x-www-form-urlencoded");
    return res ? res->status : -1;
  };
  for (int i = 0; i < 10; ++i) ASSERT_EQ(reportAs("198.51.100." + std::to_string(i), "u" + std::to_string(i)), 200);
  EXPECT_EQ(reportAs("198.51.100.99", "untrusted"), 429) << "an untrusted peer's header is ignored";

  service_->stop();
  startService({"--trust-proxy", "127.0.0.1"});
  for (int i = 0; i < 10; ++i) ASSERT_EQ(reportAs("198.51.100.1", "a" + std::to_string(i)), 200) << i;
  EXPECT_EQ(reportAs("198.51.100.1", "a10"), 429);
  EXPECT_EQ(reportAs("6.6.6.6, 198.51.100.1", "spoofed"), 429) << "the client's own entry does not count";
  EXPECT_EQ(reportAs("198.51.100.2", "b0"), 200) << "another client has its own allowance";
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Requests leave no line on stderr unless an access log is asked for; that one gets every
// request, never a report's text.
TEST_F(ServiceProcessTest, AccessLogOnlyWhenAskedAndNeverTheReportText) {
  ASSERT_EQ(post(*client_, "time=true").status, 200);
  ASSERT_EQ(post(*client_, reportBody("secret words")).body, "sent");
  service_->stop();
  EXPECT_EQ(fileText(dir_.file("service.log")).find("POST"), std::string::npos) << fileText(dir_.file("service.log"));

  // service.log is opened for appending, so the last check of this test covers the output of both
  // runs.
  startService({"--access-log", dir_.file("access.log")});
  ASSERT_EQ(post(*client_, "time=true").status, 200);
  ASSERT_EQ(post(*client_, reportBody("secret words")).body, "sent");
  EXPECT_EQ(post(*client_, "time=false").status, 400);
  service_->stop();
  // Each loop writes its own lines: the order across connections is not kept.
  std::multiset<std::string> lines;
  std::istringstream log(fileText(dir_.file("access.log")));
  for (std::string line; std::getline(log, line);) lines.insert(line);
  // The last number is the length of the request body: time=true has 9 bytes, report=secret+words
  // has 19 and time=false has 10. A multiset ignores order but still notices a duplicated line.
  EXPECT_EQ(lines, (std::multiset<std::string>{"POST / 200 9", "POST / 200 19", "POST / 400 10"}));
  EXPECT_EQ(fileText(dir_.file("service.log")).find("POST"), std::string::npos);
}

TEST_F(ServiceProcessTest, ReportSurvivesRestart) {
  ASSERT_EQ(post(*client_, reportBody("before restart")).body, "sent");
  // 0 means the service ended by itself after SIGTERM; having to be killed would give -1.
  EXPECT_EQ(service_->stop(), 0);
  startService();
  ASSERT_EQ(post(*client_, reportBody("after restart")).body, "sent");
  const auto listing = ServiceProcess::run({"reports", "--db", db_});
  EXPECT_NE(listing.out.find("\tbefore restart\n"), std::string::npos) << listing.out;
  EXPECT_NE(listing.out.find("\tafter restart\n"), std::string::npos) << listing.out;
}

// Holds the service to its answer: a report answered with "sent" must be in the database even when
// SIGTERM lands in the middle of the load. Four threads post while the main thread waits for 100
// successes, signals the service, joins the threads and compares what was sent with what was
// stored.
TEST_F(ServiceProcessTest, EverySentReportSurvivesSigterm) {
  service_->stop();
  // The senders share one address, so the limit of ten reports would end the load almost at once.
  startService({"--no-rate-limit"});
  std::mutex mutex;
  std::set<std::string> sent;
  std::atomic<int> sentCount{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&, t] {
      auto client = clientFor(service_->port());
      for (int i = 0; i < 2000; ++i) {
        const std::string text = "load " + std::to_string(t) + "/" + std::to_string(i);
        const auto answer = post(*client, reportBody(text));
        if (answer.body != "sent") return;  // the service is going away
        std::lock_guard lock(mutex);
        sent.insert(text);
        ++sentCount;
      }
    });
  }
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (sentCount < 100 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(service_->pid(), SIGTERM);
  for (auto& sender : senders) sender.join();
  // stop sends a second SIGTERM and collects the exit code. The child has not been waited for yet,
  // so the pid is still its own even if it has already exited.
  EXPECT_EQ(service_->stop(), 0);

  const auto stored = storedTexts(db_);
  const std::set<std::string> storedSet(stored.begin(), stored.end());
  EXPECT_GE(sent.size(), 100u);
  // Checked in one direction only: a stored report whose answer never reached the client is
  // allowed, since the connection can close between the two.
  for (const auto& text : sent) EXPECT_TRUE(storedSet.count(text)) << "answered sent but lost: " << text;
}

TEST(ServiceCommandLine, HelpAndUsageErrors) {
  const auto help = ServiceProcess::run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: kart-service"), std::string::npos);
  // Wrong usage exits with 2 and puts the usage text on stderr, while requested help exits with 0
  // and uses stdout. The tests below get 1 for commands that are well formed but fail.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"--listen", "nowhere"}, {"--db"}, {"--cert", "c.pem"}}) {
    const auto result = ServiceProcess::run(args);
    EXPECT_EQ(result.exitCode, 2) << args[0];
    EXPECT_NE(result.err.find("usage: kart-service"), std::string::npos) << args[0];
  }
}

// The listing reads the database the service would use and never creates one.
TEST(ServiceCommandLine, DatabaseFromEnvironmentAndDefaultDirectory) {
  TempDir dir;
  const auto fromEnv = ServiceProcess::run({"reports"}, {{"KART_SERVICE_DB", dir.file("env.db")}});
  EXPECT_EQ(fromEnv.exitCode, 1);
  EXPECT_NE(fromEnv.err.find(dir.file("env.db")), std::string::npos) << fromEnv.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("env.db")));

  // The empty variable counts as unset, so the path falls back to XDG_DATA_HOME. Passing it also
  // displaces a value inherited from the shell that runs the tests.
  const auto byDefault = ServiceProcess::run({"reports"}, {{"KART_SERVICE_DB", ""}, {"XDG_DATA_HOME", dir.file("data")}});
  EXPECT_EQ(byDefault.exitCode, 1);
  EXPECT_NE(byDefault.err.find(dir.file("data/kart/service.db")), std::string::npos) << byDefault.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("data")));
}

TEST(ServiceCommandLine, ServesHttpsWithCertificateAndKey) {
  TempDir dir;
  const std::string cert = dir.file("cert.pem");
  const std::string key = dir.file("key.pem");
  // -nodes leaves the key unencrypted, so the service can load it without a passphrase, and -x509
  // makes the certificate self-signed.
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                              key + " -out " + cert + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "openssl command not available";

  const auto missing = ServiceProcess::run({"--listen", "127.0.0.1:0", "--db", dir.file("a.db"), "--cert",
                                            dir.file("none.pem"), "--key", key});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("TLS"), std::string::npos) << missing.err;

  auto service = ServiceProcess::start(dir.file("b.db"), dir.file("log"), {"--cert", cert, "--key", key});
  ASSERT_TRUE(service);
  httplib::SSLClient client("127.0.0.1", service->port());
  // No authority vouches for a self-signed certificate, so verification would end the handshake
  // before any request.
  client.enable_server_certificate_verification(false);
  client.set_connection_timeout(std::chrono::seconds(2));
  client.set_read_timeout(std::chrono::seconds(5));
  auto res = client.Post("/", "time=true", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_FALSE(res->body.empty());
}

}  // namespace
}  // namespace kart::testing
