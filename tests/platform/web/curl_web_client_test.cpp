// CurlWebClient against a real kart-service and a deliberately slow server,
// all on 127.0.0.1.
#include "curl_web_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "service_process.h"
#include "temp_dir.h"

namespace kart {
namespace {

using Clock = std::chrono::steady_clock;

// Polls like the frame loop (1 ms frames) until every request is done or 5 s
// pass; gives the number of polls made.
int pollUntilDone(WebClient& client, const std::vector<WebRequest>& requests) {
  // The limit keeps a request that never finishes from hanging the run, so callers check done
  // again afterwards. A steady clock is not moved by changes to the system time.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int polls = 0;
  const auto allDone = [&] {
    return std::all_of(requests.begin(), requests.end(), [](const WebRequest& r) { return r->done; });
  };
  while (!allDone() && Clock::now() < deadline) {
    client.poll();
    ++polls;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return polls;
}

// A port on which nothing listens: bound, then released.
int unusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at zero, which asks the system to choose a free one; getsockname then reads
  // back which it was. The socket never listens, so connecting to that port is refused.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t length = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  close(fd);
  return ntohs(addr.sin_port);
}

class CurlWebClientServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, so no test runs with a null service_.
    service_ = testing::ServiceProcess::start(dir_.file("service.db"), dir_.file("service.log"));
    ASSERT_TRUE(service_);
    url_ = "http://127.0.0.1:" + std::to_string(service_->port()) + "/";
  }

  // Members are destroyed in reverse order, so the service goes before the directory that holds
  // its database and log.
  testing::TempDir dir_;
  std::unique_ptr<testing::ServiceProcess> service_;
  std::string url_;
};

TEST_F(CurlWebClientServiceTest, TimeQueryCompletesWithinAFewPolls) {
  CurlWebClient client;
  const WebRequest request = client.post(url_, {{"time", "true"}});
  // post returns before there is an answer; the request moves on only through poll.
  EXPECT_FALSE(request->done);
  EXPECT_EQ(client.pending(), 1u);
  pollUntilDone(client, {request});
  ASSERT_TRUE(request->done);
  EXPECT_TRUE(request->ok);
  EXPECT_EQ(request->status, 200);
  // Checked before the digits, because an empty text would pass the digit test too.
  EXPECT_FALSE(request->text.empty());
  EXPECT_EQ(request->text.find_first_not_of("0123456789"), std::string::npos) << request->text;
  EXPECT_EQ(client.pending(), 0u);
}

TEST_F(CurlWebClientServiceTest, ConcurrentRequestsEachGetTheirOwnAnswer) {
  CurlWebClient client;
  // The value holds the characters that separate and escape form fields, plus a two-byte UTF-8
  // letter. Unless they are encoded, the server would see the report cut off at "&".
  const WebRequest report = client.post(url_, {{"report", "kart & \"track\" = 100% caf\xC3\xA9"}});
  const WebRequest advert = client.post(url_, {{"advert", "rewardedVideo"}});
  const WebRequest missing = client.post(url_, {{"advert", "noSuchPlacement"}});
  EXPECT_EQ(client.pending(), 3u);
  pollUntilDone(client, {report, advert, missing});
  EXPECT_TRUE(report->ok);
  EXPECT_EQ(report->text, "sent");
  ASSERT_TRUE(advert->ok);
  const auto fields = decodeForm(advert->text);
  // The size is asserted first because the next lines index into the fields.
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].first, "title");
  EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"seconds", "15"}));
  ASSERT_TRUE(missing->done);
  EXPECT_FALSE(missing->ok) << "a 404 is a failure";
  EXPECT_EQ(missing->status, 404);
  // The failure leaves text empty, so a caller cannot take an error page for an answer.
  EXPECT_TRUE(missing->text.empty());
}

TEST(CurlWebClient, NothingListeningFailsWithEmptyText) {
  CurlWebClient client;
  const WebRequest request = client.post("http://127.0.0.1:" + std::to_string(unusedPort()) + "/", {{"time", "true"}});
  pollUntilDone(client, {request});
  ASSERT_TRUE(request->done);
  EXPECT_FALSE(request->ok);
  // Status 0 means no HTTP response came at all, unlike the 404 above.
  EXPECT_EQ(request->status, 0);
  EXPECT_TRUE(request->text.empty());
}

TEST(CurlWebClient, RefusesOtherSchemes) {
  CurlWebClient client;
  // libcurl can read local files through this scheme, so the client has to turn it down itself and
  // give back no content.
  const WebRequest request = client.post("file:///etc/hostname", {{"time", "true"}});
  pollUntilDone(client, {request});
  ASSERT_TRUE(request->done);
  EXPECT_FALSE(request->ok);
  EXPECT_TRUE(request->text.empty());
}

// Answers only once released (or after 5 s), far beyond the client's timeout.
class SlowServer {
 public:
  SlowServer() {
    server_.Post("/", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // The predicate covers a release that came before the wait began, as well as spurious
      // wake-ups.
      released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
      res.set_content("too late", "text/plain");
    });
    // Bound before the thread starts, so url() has the port as soon as the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      finished_ = true;
    });
  }
  ~SlowServer() {
    {
      // The flag is set under the lock so that a handler cannot check it, miss the change and then
      // sleep through the notification. The handler must be let go before the join below, or the
      // server thread would wait for it.
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    // stop() is a no-op until the accept loop runs; retry for a bounded time.
    for (int i = 0; i < 2500 && !finished_; ++i) {
      server_.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  httplib::Server server_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  // Atomic because the server thread sets it while the destructor reads it without the lock.
  std::atomic<bool> finished_{false};
  int port_ = 0;
  std::thread thread_;
};

TEST(CurlWebClient, SlowServerHitsTheTimeoutWhilePollingContinues) {
  SlowServer slow;
  // 300 ms is far below the 5 s that both the server and pollUntilDone allow, so a request that
  // ends in time was ended by the client. The server is declared first and therefore outlives the
  // client.
  CurlWebClient client(std::chrono::milliseconds(300));
  const WebRequest request = client.post(slow.url(), {{"time", "true"}});
  const int polls = pollUntilDone(client, {request});
  ASSERT_TRUE(request->done) << "the 300 ms timeout must end the request";
  EXPECT_FALSE(request->ok);
  EXPECT_TRUE(request->text.empty());
  // With 1 ms frames, a poll() that waited for the server would leave only a
  // handful of polls before the timeout; a non-blocking one leaves many.
  EXPECT_GT(polls, 20);
}

TEST(CurlWebClient, DestructionWithRequestsInFlightEndsThem) {
  SlowServer slow;
  // Kept outside the block so that the result can still be read after the client is gone.
  WebRequest request;
  {
    CurlWebClient client;
    request = client.post(slow.url(), {{"report", "in flight"}});
    // About 20 ms of polling gets the request under way, so the client is destroyed in the middle
    // of it and not before it starts.
    for (int i = 0; i < 20; ++i) {
      client.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(request->done);
  }
  // The destructor finishes the request as a failure, so code waiting on done is not left waiting.
  EXPECT_TRUE(request->done);
  EXPECT_FALSE(request->ok);
  EXPECT_TRUE(request->text.empty());
}

}  // namespace
}  // namespace kart
