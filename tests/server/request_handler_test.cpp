/*
 * Calls a RequestHandler directly, with no HTTP server around it, and checks the answers it gives
 * to form posts. The fixture joins the handler to an in-memory store, a limiter of ten reports a
 * minute and a clock stopped at kNow, so time answers and stored timestamps compare exactly. Tests
 * post a request and then read the store behind the handler, which shows whether a refused one
 * left a row. Separate tests leave out the limiter or put in a store that fails.
 */
#include "request_handler.h"

#include <gtest/gtest.h>

#include "form_body.h"
#include "rate_limiter.h"
#include "report_store.h"

namespace kart::service {
namespace {

constexpr std::int64_t kNow = 1700000000;

class RequestHandlerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so store_ and limiter_ must stay declared ahead of
  // handler_, which is given both. The store is moved out of its Result because a unique_ptr
  // cannot be copied.
  RequestHandlerTest()
      : store_(std::move(ReportStore::open(":memory:")).value()),
        limiter_(10, std::chrono::minutes(1)),
        handler_(*store_, &limiter_, [] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); }) {}

  ServiceResponse post(std::string body, std::string address = "192.0.2.1") {
    return handler_.handle({"POST", "/", "application/x-www-form-urlencoded", std::move(body), std::move(address)});
  }
  std::size_t storedCount() { return store_->list().value().size(); }

  std::unique_ptr<ReportStore> store_;
  RateLimiter limiter_;
  RequestHandler handler_;
};

TEST_F(RequestHandlerTest, AnswersTheTime) {
  const auto response = post("time=true");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "1700000000");
  EXPECT_EQ(response.contentType, "text/plain");
}

TEST_F(RequestHandlerTest, StoresAReportAndAnswersSent) {
  // encode gives a name=value pair, and substr(2) cuts the leading x= so that just the encoded
  // value follows report=. Left unencoded, the ampersand in the text would end the field.
  const auto response = post("report=" + FormBody::encode({{"x", "caf\xC3\xA9 & co"}}).substr(2));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "sent");
  const auto rows = store_->list().value();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "caf\xC3\xA9 & co");
  EXPECT_EQ(rows[0].receivedAt, kNow);
}

TEST_F(RequestHandlerTest, AnswersAHouseAdvertForEachPlacementTheGameShows) {
  for (const char* placement : {"video", "rewardedVideo"}) {
    const auto response = post(std::string("advert=") + placement);
    ASSERT_EQ(response.status, 200) << placement;
    EXPECT_EQ(response.contentType, "application/x-www-form-urlencoded");
    auto form = FormBody::parse(response.body);
    ASSERT_TRUE(form.ok());
    ASSERT_NE(form.value().find("title"), nullptr);
    EXPECT_FALSE(form.value().find("title")->empty());
    ASSERT_NE(form.value().find("seconds"), nullptr);
    EXPECT_GT(std::stoi(*form.value().find("seconds")), 0);
  }
  EXPECT_EQ(post("advert=noSuchPlacement").status, 404);
}

TEST_F(RequestHandlerTest, TolerantOfHarmlessVariations) {
  EXPECT_EQ(post("time=true&client=2").status, 200) << "unknown fields are ignored";
  EXPECT_EQ(post("time=true&").status, 200);
  EXPECT_EQ(handler_.handle({"POST", "/", "application/x-www-form-urlencoded; charset=UTF-8", "time=true", "a"}).status, 200);
  EXPECT_EQ(handler_.handle({"POST", "/", "", "time=true", "a"}).status, 200);
}

TEST_F(RequestHandlerTest, RefusesBadInputAndStoresNothing) {
  struct Case {
    const char* what;
    ServiceRequest request;
    int status;
  };
  const std::string form = "application/x-www-form-urlencoded";
  // Several rows carry an otherwise valid report, so a missed check would store it and fail the
  // count at the end. In the oversized row the report is just x, but 13 bytes plus 16384 of
  // padding make 16397, over 16 KiB. In %C3%28 the first byte opens a two-byte UTF-8 sequence and
  // the second cannot continue it.
  const Case cases[] = {
      {"other path", {"POST", "/report", form, "report=x", "a"}, 404},
      {"GET", {"GET", "/", form, "", "a"}, 405},
      {"PUT", {"PUT", "/", form, "report=x", "a"}, 405},
      {"json body", {"POST", "/", "application/json", "{\"report\":\"x\"}", "a"}, 415},
      {"oversized body", {"POST", "/", form, "report=x&pad=" + std::string(16 * 1024, 'p'), "a"}, 413},
      {"empty body", {"POST", "/", form, "", "a"}, 400},
      {"no known field", {"POST", "/", form, "hello=world", "a"}, 400},
      {"time and report", {"POST", "/", form, "time=true&report=x", "a"}, 400},
      {"report twice", {"POST", "/", form, "report=x&report=y", "a"}, 400},
      {"time=false", {"POST", "/", form, "time=false", "a"}, 400},
      {"time empty", {"POST", "/", form, "time=", "a"}, 400},
      {"bad escape", {"POST", "/", form, "report=100%", "a"}, 400},
      {"empty report", {"POST", "/", form, "report=", "a"}, 400},
      {"report too long", {"POST", "/", form, "report=" + std::string(4001, 'x'), "a"}, 400},
      {"report not utf-8", {"POST", "/", form, "report=%C3%28", "a"}, 400},
      {"empty advert", {"POST", "/", form, "advert=", "a"}, 400},
  };
  for (const auto& c : cases) {
    const auto response = handler_.handle(c.request);
    EXPECT_EQ(response.status, c.status) << c.what;
    EXPECT_FALSE(response.body.empty()) << c.what << ": a refusal says why";
    EXPECT_NE(response.body, "sent") << c.what;
  }
  EXPECT_EQ(storedCount(), 0u);
}

TEST_F(RequestHandlerTest, LimitsReportsPerAddress) {
  // Refused empty reports use up no allowance: if they did, the loop below would meet the limit of
  // ten after five reports.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(post("report=", "198.51.100.7").status, 400);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(post("report=r" + std::to_string(i), "198.51.100.7").status, 200) << i;
  EXPECT_EQ(post("report=one+too+many", "198.51.100.7").status, 429);
  EXPECT_EQ(post("time=true", "198.51.100.7").status, 200) << "only reports are limited";
  EXPECT_EQ(post("report=other", "198.51.100.8").status, 200);
  // Ten rows from the first address and one from the second; the report answered 429 left none.
  EXPECT_EQ(storedCount(), 11u);
}

TEST(RequestHandlerWithoutLimiter, AcceptsAnyNumberOfReports) {
  auto store = std::move(ReportStore::open(":memory:")).value();
  // A null limiter turns limiting off: 30 reports are three times what the fixture's limiter lets
  // through.
  RequestHandler handler(*store, nullptr);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(handler.handle({"POST", "/", "", "report=r", "a"}).status, 200);
}

// A store that cannot take reports (a database restarting): the reporter is told to come back,
// never "sent", and the store's reason (which may name hosts or paths) stays out of the answer.
class UnreachableStore : public ReportStore {
 public:
  Result<std::int64_t> add(std::int64_t, const std::string&) override {
    return Result<std::int64_t>::failure("cannot connect to PostgreSQL: db.internal:5432 refused");
  }
  Result<std::vector<StoredReport>> list() override { return Result<std::vector<StoredReport>>::failure("down"); }
};

TEST(RequestHandlerWithoutStore, AnUnreachableStoreIs503AndTheTimeStillAnswers) {
  UnreachableStore store;
  RequestHandler handler(store, nullptr);
  const auto report = handler.handle({"POST", "/", "", "report=lost", "a"});
  EXPECT_EQ(report.status, 503);
  EXPECT_EQ(report.body.find("db.internal"), std::string::npos) << report.body;
  EXPECT_EQ(handler.handle({"POST", "/", "", "time=true", "a"}).status, 200);
  // mayWait is static and judges the request alone: true for a report field, false when the word
  // report is merely the value of another field.
  EXPECT_TRUE(RequestHandler::mayWait({"POST", "/", "", "report=lost", "a"}));
  EXPECT_FALSE(RequestHandler::mayWait({"POST", "/", "", "time=true&x=report", "a"}));
}

}  // namespace
}  // namespace kart::service
