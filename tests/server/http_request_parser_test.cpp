#include "http_request_parser.h"

#include <gtest/gtest.h>

namespace kart::service {
namespace {

using State = HttpRequestParser::State;

HttpRequestParser::Outcome parse(const std::string& bytes, HttpRequestParser::Request* out = nullptr) {
  HttpRequestParser parser(16 * 1024);
  HttpRequestParser::Request request;
  auto outcome = parser.parse(bytes, request);
  if (out) *out = request;
  return outcome;
}

TEST(HttpRequestParser, ReadsLengthAndChunkedBodiesAndLeavesThePipelinedRest) {
  HttpRequestParser::Request r;
  const std::string first = "POST /?x=1 HTTP/1.1\r\nContent-Type: a/b\r\nContent-Length: 9\r\n\r\ntime=true";
  auto o = parse(first + "POST / HTTP/1.1\r\n", &r);
  ASSERT_EQ(o.state, State::Complete);
  EXPECT_EQ(o.consumed, first.size());
  EXPECT_EQ(r.path, "/");
  EXPECT_EQ(r.contentType, "a/b");
  EXPECT_EQ(r.body, "time=true");
  EXPECT_TRUE(r.keepAlive);
  o = parse("POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n4;ext=1\r\ntime\r\n5\r\n=true\r\n0\r\nX: y\r\n\r\n", &r);
  ASSERT_EQ(o.state, State::Complete);
  EXPECT_EQ(r.body, "time=true");
  EXPECT_FALSE(r.keepAlive);
  o = parse("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\nab", &r);
  EXPECT_EQ(o.state, State::NeedMore);
  EXPECT_TRUE(o.headComplete && r.expectContinue);
  EXPECT_EQ(parse("POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n12345").state, State::Complete);
}

// Every refusal is decided from the bytes already there, however much more the client promises.
TEST(HttpRequestParser, RefusesSmugglingShapesAndOversizeEarly) {
  const std::string big(9000, 'a');
  struct Case {
    std::string bytes;
    int status;
  };
  for (const Case& c : std::vector<Case>{
           {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
           {std::string("POST / HTTP/1.1\r\nX-A: a\0b\r\n\r\n", 30), 400},
           {"POST / HTTP/1.1\r\nX-A: a\rb\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nX-A: a\r\n folded\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nContent-Length: 1e3\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", 501},
           {"POST  / HTTP/1.1\r\n\r\n", 400},
           {"POST / HTTP/2.0\r\n\r\n", 505},
           {"POST / HTTP/1.1\r\nContent-Length: 16385\r\n\r\n", 413},
           {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4001\r\n", 413},
           {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n", 413},
           {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2000\r\n" + std::string(0x2000, 'a') +
                "\r\n2001\r\n",
            413},
           {"POST / HTTP/1.1\r\nX: " + big, 431},
           {"POST / HTTP/1.1\r\nX: " + big + "\r\n\r\n", 431},
           {"POST /" + big, 431},
       }) {
    const auto o = parse(c.bytes);
    EXPECT_EQ(o.state, State::Refused) << c.bytes.substr(0, 80);
    EXPECT_EQ(o.status, c.status) << c.bytes.substr(0, 80);
  }
}

}  // namespace
}  // namespace kart::service
