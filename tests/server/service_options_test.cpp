/*
 * Feeds argument lists to ServiceOptions::parse and checks the settings or the error that come
 * back. The parse helper puts a map in place of the process environment, so results do not depend
 * on the machine running the tests. Values are settled in layers: flags win over the KART_SERVICE_
 * variables, which win over built-in defaults. Bad input comes back as a failed Result with a
 * message.
 */
#include "service_options.h"

#include <gtest/gtest.h>

#include <map>

namespace kart::service {
namespace {

using Args = std::vector<std::string>;
using Env = std::map<std::string, std::string>;

// A name missing from the map gives nullopt, as an unset variable would. HOME is there by default
// because parsing without --db needs something to build the default database path from.
Result<ServiceOptions> parse(const Args& args, const Env& env = {{"HOME", "/home/racer"}}) {
  return ServiceOptions::parse(args, [&](const std::string& name) -> std::optional<std::string> {
    const auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  });
}

TEST(ServiceOptions, ParsesServeFlags) {
  auto options = parse({"--listen", "127.0.0.1:0", "--db", "/tmp/x.db", "--threads", "8", "--no-rate-limit"});
  ASSERT_TRUE(options.ok()) << options.error();
  EXPECT_EQ(options.value().command, ServiceOptions::Command::Serve);
  EXPECT_EQ(options.value().host, "127.0.0.1");
  EXPECT_EQ(options.value().port, 0);
  EXPECT_EQ(options.value().dbPath, "/tmp/x.db");
  EXPECT_FALSE(options.value().dbPathIsDefault);
  EXPECT_EQ(options.value().threads, 8u);
  EXPECT_FALSE(options.value().rateLimit);
  // 0 loops and an empty access log path stand for flags that were not given; typed in as values,
  // both are refused in RejectsBadArguments.
  EXPECT_EQ(options.value().loops, 0u);
  EXPECT_TRUE(options.value().accessLog.empty());

  auto proxied = parse({"--trust-proxy", "10.0.0.1,::FFFF:10.0.0.2", "--loops", "3", "--access-log", "/tmp/a.log"});
  ASSERT_TRUE(proxied.ok()) << proxied.error();
  EXPECT_EQ(proxied.value().trustedProxies, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(proxied.value().loops, 3u);
  EXPECT_EQ(proxied.value().accessLog, "/tmp/a.log");

  auto v6 = parse({"--listen", "[::1]:9000"});
  ASSERT_TRUE(v6.ok());
  EXPECT_EQ(v6.value().host, "::1");
  EXPECT_EQ(v6.value().port, 9000);
}

TEST(ServiceOptions, DefaultsAreLoopbackAndUserDataDir) {
  auto options = parse({});
  ASSERT_TRUE(options.ok());
  EXPECT_EQ(options.value().host, "127.0.0.1");
  EXPECT_TRUE(options.value().rateLimit);
  EXPECT_EQ(options.value().dbPath, "/home/racer/.local/share/kart/service.db");
  EXPECT_TRUE(options.value().dbPathIsDefault);

  auto xdg = parse({}, {{"HOME", "/home/racer"}, {"XDG_DATA_HOME", "/data"}});
  ASSERT_TRUE(xdg.ok());
  EXPECT_EQ(xdg.value().dbPath, "/data/kart/service.db");
  EXPECT_FALSE(parse({}, {}).ok()) << "no way to find a default db";
}

TEST(ServiceOptions, EnvironmentOverridesDefaultsButNotFlags) {
  const Env env{{"HOME", "/h"}, {"KART_SERVICE_LISTEN", "127.0.0.2:7000"}, {"KART_SERVICE_DB", "/env.db"}};
  auto fromEnv = parse({}, env);
  ASSERT_TRUE(fromEnv.ok());
  EXPECT_EQ(fromEnv.value().host, "127.0.0.2");
  EXPECT_EQ(fromEnv.value().port, 7000);
  EXPECT_EQ(fromEnv.value().dbPath, "/env.db");
  EXPECT_FALSE(fromEnv.value().dbPathIsDefault);

  auto fromFlags = parse({"--listen", "127.0.0.1:1", "--db", "/flag.db"}, env);
  ASSERT_TRUE(fromFlags.ok());
  EXPECT_EQ(fromFlags.value().port, 1);
  EXPECT_EQ(fromFlags.value().dbPath, "/flag.db");
  EXPECT_FALSE(parse({}, {{"HOME", "/h"}, {"KART_SERVICE_LISTEN", "nonsense"}}).ok());
}

TEST(ServiceOptions, ReportsAndHelpCommands) {
  auto reports = parse({"reports", "--db", "/tmp/r.db"});
  ASSERT_TRUE(reports.ok());
  EXPECT_EQ(reports.value().command, ServiceOptions::Command::ListReports);
  EXPECT_EQ(reports.value().dbPath, "/tmp/r.db");
  // Help wins after reports and after another flag with its value, too.
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"reports", "--help"}, Args{"--db", "x", "--help"}}) {
    auto help = parse(args);
    ASSERT_TRUE(help.ok());
    EXPECT_EQ(help.value().command, ServiceOptions::Command::Help);
  }
}

TEST(ServiceOptions, AMistypedDatabaseUrlIsNotEchoedWithItsPassword) {
  // A flag takes its value from the next argument, so the --db= form is unknown. The message still
  // quotes it, with the password between the colon and the @ replaced.
  auto options = parse({"--db=postgresql://kart:hunter2@db/kart"});
  ASSERT_FALSE(options.ok());
  EXPECT_EQ(options.error(), "unknown argument: --db=postgresql://kart:***@db/kart");
}

TEST(ServiceOptions, RejectsBadArguments) {
  // 65536 is one above the highest port. A lone --cert or --key fails because each needs the
  // other, and reports refuses the serving flags tried here. A trailing comma leaves an empty
  // proxy entry, and a host name is not accepted as a proxy address.
  const Args bad[] = {
      {"--bogus"},
      {"serve"},
      {"--listen"},
      {"--listen", "127.0.0.1"},
      {"--listen", "127.0.0.1:65536"},
      {"--listen", "127.0.0.1:-1"},
      {"--listen", "127.0.0.1:80x"},
      {"--listen", ":80"},
      {"--listen", "[::1:80"},
      {"--db", ""},
      {"--threads", "0"},
      {"--threads", "many"},
      {"--cert", "c.pem"},
      {"--key", "k.pem"},
      {"reports", "--listen", "127.0.0.1:1"},
      {"reports", "extra"},
      {"--trust-proxy", "proxy.example.org"},
      {"--trust-proxy", "10.0.0.1,"},
      {"--loops", "0"},
      {"--access-log", ""},
      {"reports", "--trust-proxy", "10.0.0.1"},
  };
  for (const auto& args : bad) {
    auto options = parse(args);
    EXPECT_FALSE(options.ok()) << ::testing::PrintToString(args);
    EXPECT_FALSE(options.error().empty());
  }
}

}  // namespace
}  // namespace kart::service
