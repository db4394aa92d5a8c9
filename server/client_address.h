#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kart::service {

// Whose request this is, for the per-client report limit. Behind a proxy every connection comes
// from the proxy; the proxy says whom it forwards in X-Forwarded-For, but the client can write
// that header too. So the header counts only on a connection from a trusted proxy, and then
// only its right-hand part, which the trusted proxies appended: walking from the right, the
// first address that is not a trusted proxy is the client.
class ClientAddress {
 public:
  // The address in its usual text form (an IPv4-mapped IPv6 address as IPv4), or nullopt when
  // it is not an IP address.
  static std::optional<std::string> normalized(std::string_view text);

  // peer: the connection's address; forwardedFor: the joined X-Forwarded-For values; trusted:
  // normalized proxy addresses.
  static std::string resolve(const std::string& peer, std::string_view forwardedFor,
                             const std::vector<std::string>& trusted);
};

}  // namespace kart::service
