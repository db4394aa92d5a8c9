// The browser build's files served by kart-service (--web DIR): what is answered, with which
// headers, and that nothing outside the folder ever is.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "request_handler.h"
#include "service_process.h"
#include "static_site.h"
#include "temp_dir.h"

namespace kart::service {
namespace {

namespace fs = std::filesystem;
using kart::testing::ServiceProcess;
using kart::testing::TempDir;

// Parent folders are made first, so nested names such as sub/deep.txt need no setup. The stream is
// a temporary, so the file is flushed and closed before write() returns.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The name must match exactly, case included. A missing header comes back as "", which is how the
// tests check that one was not sent.
std::string header(const ServiceResponse& r, const std::string& name) {
  for (const auto& [n, v] : r.headers)
    if (n == name) return v;
  return "";
}

// A site folder with a secret beside it, reachable only by escaping the folder.
struct SiteFixture : ::testing::Test {
  // Must stay above root, whose initializer calls tmp.path(). Being declared first it is also
  // destroyed last, after site.
  TempDir tmp;
  fs::path root = tmp.path() / "site";
  std::unique_ptr<StaticSite> site;

  void SetUp() override {
    write(tmp.path() / "secret.txt", "SECRET");
    write(root / "index.html", "<html>page</html>");
    write(root / "index.html.gz", "GZ-PAGE");
    // The explicit length keeps all 4 bytes; built from the literal alone, the string would end at
    // the leading NUL and be empty.
    write(root / "kart.0123456789ab.wasm", std::string("\0asm", 4));
    // Each copy holds different text, so the body alone shows which file was picked.
    write(root / "kart.0123456789ab.wasm.br", "BR-WASM");
    write(root / "kart.0123456789ab.wasm.gz", "GZ-WASM");
    write(root / "sw.js", "self;");
    write(root / "sub/deep.txt", "deep");
    write(root / ".hidden", "hidden");
    fs::create_symlink(tmp.path() / "secret.txt", root / "out.txt");
    fs::create_directory_symlink(tmp.path(), root / "up");
    fs::create_symlink(root / "sw.js", root / "alias.js");
    auto loaded = StaticSite::load(root.string());
    // A fatal failure here makes gtest skip the test body, so get() never runs with a null site.
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    site = std::move(loaded).value();
  }

  // Calls answer() directly, so the path arrives exactly as written, with no HTTP client to
  // normalize it first.
  ServiceResponse get(const std::string& path, const std::string& accept = "", const std::string& etag = "",
                      const std::string& method = "GET") {
    ServiceRequest r;
    r.method = method;
    r.path = path;
    r.acceptEncoding = accept;
    r.ifNoneMatch = etag;
    return site->answer(r);
  }
};

TEST_F(SiteFixture, BadPathsAreRefusedAndNothingOutsideIsServed) {
  // Paths refused for their form give 400, while well-formed ones that lead to nothing servable
  // give 404. Escapes count as what they decode to: %2e%2e is "..", %5c is a backslash. The long
  // row is a slash plus kMaxPathBytes letters, one byte over the limit, hence 414.
  const struct {
    std::string path;
    int status;
  } cases[] = {
      {"/../secret.txt", 400},
      {"/sub/../../secret.txt", 400},
      {"/%2e%2e/secret.txt", 400},
      {"/%2E%2E%2Fsecret.txt", 400},
      {"/sub%2fdeep.txt", 400},
      {"/..%5csecret.txt", 400},
      {"/./index.html", 400},
      {"//index.html", 400},
      {"/index.html%00.png", 400},
      {"/%zz", 400},
      {"/index.html%", 400},
      {"/.hidden", 400},
      {"relative", 400},
      {"/" + std::string(StaticSite::kMaxPathBytes, 'a'), 414},
      {"/out.txt", 404},       // a link that points outside
      {"/up/secret.txt", 404}, // a folder link that points outside
      {"/sub", 404},           // no listings
      {"/sub/", 400},
      {"/missing.js", 404},
      {"/index.html.gz", 404},  // a compressed copy is only sent in its file's place
  };
  for (const auto& c : cases) {
    ServiceResponse r = get(c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    // Checked apart from the status, so an error reply that carried the secret would fail too.
    EXPECT_EQ(r.body.find("SECRET"), std::string::npos) << c.path;
  }
  // Shows that sub/ is reachable, so the 400 for /sub%2fdeep.txt comes from the encoded slash.
  EXPECT_EQ(get("/sub/deep.txt").body, "deep");
  EXPECT_EQ(get("/alias.js").body, "self;") << "a link that stays inside is followed";
  EXPECT_EQ(get("/", "", "", "POST").status, 405);
}

TEST_F(SiteFixture, TypesCodingsCachingAndRevalidation) {
  ServiceResponse page = get("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "<html>page</html>");
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  EXPECT_EQ(header(page, "Cache-Control"), "no-cache");
  EXPECT_EQ(header(page, "Content-Encoding"), "");

  // br is chosen although gzip is listed first.
  ServiceResponse wasm = get("/kart.0123456789ab.wasm", "gzip, deflate, br");
  EXPECT_EQ(wasm.contentType, "application/wasm");
  EXPECT_EQ(wasm.body, "BR-WASM");
  EXPECT_EQ(header(wasm, "Content-Encoding"), "br");
  EXPECT_EQ(header(wasm, "Vary"), "Accept-Encoding");
  // 31536000 seconds is 365 days. The page and sw.js, whose names carry no hex digits, get
  // no-cache instead.
  EXPECT_EQ(header(wasm, "Cache-Control"), "public, max-age=31536000, immutable");
  // q=0 rules br out, so the gzip copy is sent even though a .br file exists.
  EXPECT_EQ(get("/kart.0123456789ab.wasm", "gzip;q=1, br;q=0").body, "GZ-WASM");
  EXPECT_EQ(get("/kart.0123456789ab.wasm", "identity").body, std::string("\0asm", 4));
  EXPECT_EQ(get("/index.html", "br").body, "<html>page</html>") << "no .br beside it";
  EXPECT_EQ(header(get("/sw.js"), "Cache-Control"), "no-cache");

  const std::string etag = header(wasm, "ETag");
  // An empty tag would let the inequality below pass without proving anything.
  ASSERT_FALSE(etag.empty());
  EXPECT_NE(etag, header(get("/kart.0123456789ab.wasm", "gzip"), "ETag")) << "each coding has its own tag";
  // The tag came from the br copy, so br is requested again; it matches from second place in the
  // list.
  ServiceResponse again = get("/kart.0123456789ab.wasm", "br", "\"other\", " + etag);
  EXPECT_EQ(again.status, 304);
  EXPECT_TRUE(again.body.empty());
  EXPECT_EQ(get("/kart.0123456789ab.wasm", "br", "\"other\"").status, 200);
}

// Over HTTP, from a real kart-service: HEAD gives the length alone, a 304 has no body, and POST /
// stays the game's protocol.
TEST(StaticSiteService, ServesTheFolderBesideTheProtocol) {
  TempDir tmp;
  write(tmp.path() / "site/index.html", "<html>page</html>");
  write(tmp.path() / "site/kart.0123456789ab.wasm", std::string(5000, 'w'));
  // The database and log sit beside the site folder, so /../service.db below points at a path
  // outside it.
  auto service = ServiceProcess::start(tmp.file("service.db"), tmp.file("service.log"),
                                       {"--web", tmp.file("site")});
  ASSERT_NE(service, nullptr);
  httplib::Client client("127.0.0.1", service->port());
  auto head = client.Head("/kart.0123456789ab.wasm");
  // A failed request yields an empty result, so it is asserted before being dereferenced.
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), "5000");
  EXPECT_EQ(head->get_header_value("Content-Type"), "application/wasm");
  EXPECT_TRUE(head->body.empty());
  auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<html>page</html>");
  auto cached = client.Get("/", {{"If-None-Match", page->get_header_value("ETag")}});
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->status, 304);
  EXPECT_TRUE(cached->body.empty());
  auto time = client.Post("/", "time=true", "application/x-www-form-urlencoded");
  ASSERT_TRUE(time);
  EXPECT_EQ(time->status, 200);
  EXPECT_EQ(client.Get("/../service.db")->status, 400);
  EXPECT_EQ(service->stop(), 0);
  // The folder was never created, so startup must fail. Port 0 lets the system pick a free port,
  // which rules out a port clash as the cause.
  EXPECT_NE(ServiceProcess::run({"--web", tmp.file("nowhere"), "--listen", "127.0.0.1:0"}).exitCode, 0);
}

}  // namespace
}  // namespace kart::service
