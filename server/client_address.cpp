/*
 * Finds whom a request comes from, given the connection's address and the forwarding header.
 * Addresses are first brought to one text form, because trust is decided by plain string equality
 * with the proxy list; the header is then used up from its right end.
 */
#include "client_address.h"

#include <arpa/inet.h>

#include <algorithm>

namespace kart::service {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> ClientAddress::normalized(std::string_view text) {
  // inet_pton wants a terminated string without blanks around it, hence the trimmed copy.
  const std::string address(trim(text));
  char out[INET6_ADDRSTRLEN] = "";
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return std::string(inet_ntop(AF_INET, &v4, out, sizeof out));
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return std::nullopt;
  // An IPv4 address mapped into IPv6 sits in the last 4 of the 16 bytes, already in network order.
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    std::copy(v6.s6_addr + 12, v6.s6_addr + 16, reinterpret_cast<unsigned char*>(&v4));
    return std::string(inet_ntop(AF_INET, &v4, out, sizeof out));
  }
  return std::string(inet_ntop(AF_INET6, &v6, out, sizeof out));
}

std::string ClientAddress::resolve(const std::string& peer, std::string_view forwardedFor,
                                   const std::vector<std::string>& trusted) {
  const auto isTrusted = [&](const std::string& a) { return std::find(trusted.begin(), trusted.end(), a) != trusted.end(); };
  const std::string self = normalized(peer).value_or(peer);
  if (!isTrusted(self)) return self;
  std::string client = self;
  while (!forwardedFor.empty()) {
    const std::size_t comma = forwardedFor.rfind(',');
    const std::string_view item = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
    forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
    const auto address = normalized(item);
    // What a trusted proxy wrote is an address; anything else came from further left, from
    // whoever the proxy forwarded, and is worth nothing.
    if (!address) break;
    // Set before the trust test: with P and Q listed, "A, B, Q" from P gives B and never reads A,
    // while "Q" alone gives Q.
    client = *address;
    if (!isTrusted(client)) break;
  }
  return client;
}

}  // namespace kart::service
