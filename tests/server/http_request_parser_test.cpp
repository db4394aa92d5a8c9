/*
 * Hands raw request bytes to HttpRequestParser and checks what comes back: the state, the bytes
 * consumed, the refusal status and the request's fields. The calls go through parse(), which makes
 * a new parser each time, so no case can lean on an earlier one. Bytes that arrive in pieces are
 * imitated by parsing longer and longer prefixes of one request.
 */
#include "http_request_parser.h"

#include <gtest/gtest.h>

namespace kart::service {
namespace {

using State = HttpRequestParser::State;

// The limit of 16 * 1024 is 16384 bytes; the oversize bodies below announce 16385, one more, or
// far more. The request is copied out whatever the state, so a test can read the head's fields
// after NeedMore too.
HttpRequestParser::Outcome parse(const std::string& bytes, HttpRequestParser::Request* out = nullptr) {
  HttpRequestParser parser(16 * 1024);
  HttpRequestParser::Request request;
  auto outcome = parser.parse(bytes, request);
  if (out) *out = request;
  return outcome;
}

TEST(HttpRequestParser, ReadsLengthAndChunkedBodiesAndLeavesThePipelinedRest) {
  HttpRequestParser::Request r;
  // Content-Length 9 is the exact length of time=true, so consumed must stop there and leave the
  // second, unfinished request to the caller. The query ?x=1 is not part of path.
  const std::string first = "POST /?x=1 HTTP/1.1\r\nHost: x\r\nContent-Type: a/b\r\nContent-Length: 9\r\n\r\ntime=true";
  auto o = parse(first + "POST / HTTP/1.1\r\nHost: x\r\n", &r);
  ASSERT_EQ(o.state, State::Complete);
  EXPECT_EQ(o.consumed, first.size());
  EXPECT_EQ(r.path, "/");
  EXPECT_EQ(r.contentType, "a/b");
  EXPECT_EQ(r.body, "time=true");
  EXPECT_TRUE(r.keepAlive);
  // The chunks of 4 and 5 bytes join to the same nine; the extension after the semicolon and the
  // trailer X: y leave no trace in the body. HTTP/1.0 without a Connection header gives keepAlive
  // false.
  o = parse("POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n4;ext=1\r\ntime\r\n5\r\n=true\r\n0\r\nX: y\r\n\r\n", &r);
  ASSERT_EQ(o.state, State::Complete);
  EXPECT_EQ(r.body, "time=true");
  EXPECT_FALSE(r.keepAlive);
  // Two of five body bytes are here. headComplete must already be true, since a client that sent
  // Expect: 100-continue may hold its body back until it is answered.
  o = parse("POST / HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\nab", &r);
  EXPECT_EQ(o.state, State::NeedMore);
  EXPECT_TRUE(o.headComplete && r.expectContinue);
  EXPECT_EQ(parse("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n12345").state, State::Complete);
}

// Every refusal is decided from the bytes already there, however much more the client promises.
TEST(HttpRequestParser, RefusesSmugglingShapesAndOversizeEarly) {
  const std::string big(9000, 'a');
  struct Case {
    std::string bytes;
    int status;
  };
  // Hexadecimal 4001 is 16385, refused from the size line alone. In the two-chunk case 2000 and
  // 2001 make 8192 + 8193 = 16385, so the limit applies to the sum and not to each chunk. A number
  // too large for 64 bits gives 400 as a Content-Length but 413 as a chunk size.
  for (const Case& c : std::vector<Case>{
           {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
           {std::string("POST / HTTP/1.1\r\nHost: x\r\nX-A: a\0b\r\n\r\n", 39), 400},
           {"POST / HTTP/1.1\r\nHost: x\r\nX-A: a\rb\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nHost: x\r\nX-A: a\r\n folded\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1e3\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", 501},
           {"POST  / HTTP/1.1\r\nHost: x\r\n\r\n", 400},
           {"POST / HTTP/2.0\r\n\r\n", 505},
           {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 16385\r\n\r\n", 413},
           {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400},
           {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n4001\r\n", 413},
           {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n", 413},
           {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n2000\r\n" + std::string(0x2000, 'a') +
                "\r\n2001\r\n",
            413},
           {"POST / HTTP/1.1\r\nHost: x\r\nX: " + big, 431},
           {"POST / HTTP/1.1\r\nHost: x\r\nX: " + big + "\r\n\r\n", 431},
           {"POST /" + big, 431},
       }) {
    const auto o = parse(c.bytes);
    EXPECT_EQ(o.state, State::Refused) << c.bytes.substr(0, 80);
    EXPECT_EQ(o.status, c.status) << c.bytes.substr(0, 80);
  }
}

// What proxies and clients send that a careless reading gets wrong: the framing and the
// connection's fate must be the ones the sender meant.
TEST(HttpRequestParser, FollowsTheRulesThatProxiesAndClientsRelyOn) {
  struct Case {
    std::string bytes;
    State state;
    int status;  // Refused only
    std::string path;
    bool keepAlive;
  };
  const std::string form = "Content-Length: 9\r\n\r\ntime=true";
  // HTTP/1.1 needs one valid Host, HTTP/1.0 none. A full URL in the request line gives only its
  // path, or / when it has none. A close beats keep-alive, in one header or across two, and a
  // chunked HTTP/1.0 request ends the connection even when it asks for keep-alive.
  for (const Case& c : std::vector<Case>{
           {"POST / HTTP/1.1\r\n" + form, State::Refused, 400, "", false},
           {"POST / HTTP/1.1\r\nHost: a\r\nHost: b\r\n" + form, State::Refused, 400, "", false},
           {"POST / HTTP/1.1\r\nHost: a b\r\n" + form, State::Refused, 400, "", false},
           {"POST / HTTP/1.0\r\n" + form, State::Complete, 0, "/", false},
           {"POST http://127.0.0.1/kart/time?x HTTP/1.1\r\nHost: 127.0.0.1\r\n" + form, State::Complete, 0,
            "/kart/time", true},
           {"POST HTTPS://example.org HTTP/1.1\r\nHost: example.org\r\n" + form, State::Complete, 0, "/", true},
           {"POST http:///x HTTP/1.1\r\nHost: a\r\n" + form, State::Refused, 400, "", false},
           {"POST / HTTP/1.1\r\nHost: a\r\nConnection: keep-alive, close\r\n" + form, State::Complete, 0, "/", false},
           {"POST / HTTP/1.1\r\nHost: a\r\nConnection: keep-alive\r\nConnection: Close\r\n" + form, State::Complete, 0,
            "/", false},
           {"POST / HTTP/1.0\r\nConnection: Keep-Alive\r\n" + form, State::Complete, 0, "/", true},
           {"POST / HTTP/1.0\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked\r\n\r\n9\r\ntime=true\r\n0\r\n\r\n",
            State::Complete, 0, "/", false},
           {"POST / HTTP/1.0\r\nExpect: something-else\r\n" + form, State::Complete, 0, "/", false},
           {"\r\nPOST / HTTP/1.1\r\nHost: a\r\n" + form, State::Complete, 0, "/", true},
       }) {
    HttpRequestParser::Request r;
    const auto o = parse(c.bytes, &r);
    EXPECT_EQ(o.state, c.state) << c.bytes;
    if (c.state == State::Refused) {
      EXPECT_EQ(o.status, c.status) << c.bytes;
      continue;
    }
    EXPECT_EQ(o.consumed, c.bytes.size()) << c.bytes;
    EXPECT_EQ(r.path, c.path) << c.bytes;
    EXPECT_EQ(r.keepAlive, c.keepAlive) << c.bytes;
    EXPECT_FALSE(r.expectContinue && r.http10) << c.bytes;
  }

  // A head that ends in a bare LF then CRLF ends there: the next request is not swallowed into it.
  const std::string first = "POST / HTTP/1.1\r\nHost: a\nContent-Length: 0\n\r\n";
  HttpRequestParser::Request r;
  // Looking only for CRLF CRLF would first match at the end of the second request, and its lines
  // would be taken for part of this head.
  const auto o = parse(first + "POST /next HTTP/1.1\r\nHost: a\r\n\r\n", &r);
  ASSERT_EQ(o.state, State::Complete);
  EXPECT_EQ(o.consumed, first.size());
  EXPECT_EQ(r.path, "/");
}

// However the bytes of a chunk-size line are split, the answer is the same.
TEST(HttpRequestParser, ChunkLineAnswerDoesNotDependOnSegmentation) {
  const std::string head = "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
  // The size line is extension + 4 bytes long: 14 and 244 are accepted, 264 and 5004 refused.
  for (const std::size_t extension : {10u, 240u, 260u, 5000u}) {
    const std::string whole = head + "9;e=" + std::string(extension, 'x') + "\r\ntime=true\r\n0\r\n\r\n";
    const auto final = parse(whole);
    for (std::size_t cut = head.size(); cut < whole.size(); cut += 7) {
      const auto partial = parse(whole.substr(0, cut));
      // Waiting for more is allowed at any cut; what may not happen is a verdict that the complete
      // bytes would contradict.
      if (partial.state == State::NeedMore) continue;
      EXPECT_EQ(partial.state, final.state) << extension << " cut at " << cut;
      EXPECT_EQ(partial.status, final.status) << extension << " cut at " << cut;
    }
    EXPECT_EQ(final.state, extension < 250 ? State::Complete : State::Refused) << extension;
  }
}

}  // namespace
}  // namespace kart::service
