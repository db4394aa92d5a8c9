#include "client_address.h"

#include <gtest/gtest.h>

namespace kart::service {
namespace {

TEST(ClientAddress, ForwardedForCountsOnlyFromTrustedProxiesAndOnlyItsTrustedPart) {
  const std::vector<std::string> trusted{"10.0.0.1", "10.0.0.2"};
  struct Case {
    std::string peer, forwardedFor, client;
  };
  for (const Case& c : std::vector<Case>{
           {"203.0.113.9", "1.2.3.4", "203.0.113.9"},                  // untrusted peer: header ignored
           {"10.0.0.1", "", "10.0.0.1"},                                // proxy without header
           {"10.0.0.1", "198.51.100.7", "198.51.100.7"},                // one proxy
           {"10.0.0.1", "6.6.6.6, 198.51.100.7", "198.51.100.7"},       // client's own entry to the left
           {"10.0.0.1", "198.51.100.7, 10.0.0.2", "198.51.100.7"},      // two trusted hops
           {"10.0.0.1", "junk, 198.51.100.7", "198.51.100.7"},
           {"10.0.0.1", "198.51.100.7, junk", "10.0.0.1"},              // nothing trusted wrote junk
           {"10.0.0.1", "10.0.0.2", "10.0.0.2"},                        // every hop trusted
           {"::ffff:10.0.0.1", "2001:db8::1", "2001:db8::1"},           // mapped peer, IPv6 client
           {"10.0.0.1", " ::FFFF:198.51.100.7 ", "198.51.100.7"},
       }) {
    EXPECT_EQ(ClientAddress::resolve(c.peer, c.forwardedFor, trusted), c.client) << c.peer << " / " << c.forwardedFor;
  }
  EXPECT_FALSE(ClientAddress::normalized("example.org"));
  EXPECT_FALSE(ClientAddress::normalized("1.2.3.4:80"));
}

}  // namespace
}  // namespace kart::service
