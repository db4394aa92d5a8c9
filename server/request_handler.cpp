#include "request_handler.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "form_body.h"
#include "house_adverts.h"
#include "rate_limiter.h"
#include "report_store.h"
#include "static_site.h"
#include "report_validator.h"

namespace kart::service {
namespace {

ServiceResponse refuse(int status, std::string reason) { return {status, "text/plain", std::move(reason)}; }

std::int64_t unixSeconds(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// "application/x-www-form-urlencoded; charset=UTF-8" is as good as without
// the parameter; media types compare case-insensitively.
bool isFormType(std::string_view type) {
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  if (type.size() != kForm.size()) return false;
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    const char c = type[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kForm[i]) return false;
  }
  return true;
}

}  // namespace

RequestHandler::RequestHandler(ReportStore& store, RateLimiter* limiter, WallClock clock)
    : store_(store), limiter_(limiter), clock_(std::move(clock)) {}

bool RequestHandler::mayWait(const ServiceRequest& request) {
  // A body that is not a form is refused without the store; a form with a report may reach it.
  if (request.body.find("report") == std::string::npos) return false;
  auto form = FormBody::parse(request.body);
  return form.ok() && form.value().count("report") > 0;
}

ServiceResponse RequestHandler::handle(const ServiceRequest& request) const {
  if (site_ && (request.method == "GET" || request.method == "HEAD")) return site_->answer(request);
  if (request.path != "/") return refuse(404, "not found");
  if (request.method != "POST") return refuse(405, "only POST is allowed");
  // No Content-Type is tolerated: some HTTP stacks omit it for form posts.
  if (!request.contentType.empty() && !isFormType(request.contentType)) {
    return refuse(415, "expected an application/x-www-form-urlencoded body");
  }
  if (request.body.size() > kMaxBodyBytes) return refuse(413, "body larger than 16 KiB");

  auto form = FormBody::parse(request.body);
  if (!form.ok()) return refuse(400, "malformed form body: " + form.error());

  constexpr std::array<std::string_view, 3> kKnown{"time", "report", "advert"};
  std::size_t known = 0;
  for (const auto name : kKnown) known += form.value().count(name);
  if (known == 0) return refuse(400, "expected one of the fields time, report, advert");
  if (known > 1) return refuse(400, "expected only one of the fields time, report, advert");

  if (const auto* value = form.value().find("time")) return answerTime(*value);
  if (const auto* value = form.value().find("report")) return answerReport(*value, request.remoteAddress);
  return answerAdvert(*form.value().find("advert"));
}

ServiceResponse RequestHandler::answerTime(const std::string& value) const {
  if (value != "true") return refuse(400, "time must be \"true\"");
  return {200, "text/plain", std::to_string(unixSeconds(clock_()))};
}

ServiceResponse RequestHandler::answerReport(const std::string& text, const std::string& remoteAddress) const {
  if (auto problem = ReportValidator::problem(text)) return refuse(400, *problem);
  // Checked after validation so that a client's malformed attempts do not
  // use up its allowance for real reports.
  if (limiter_ && !limiter_->allow(remoteAddress, RateLimiter::Clock::now())) {
    return refuse(429, "too many reports, try again later");
  }
  auto stored = store_.add(unixSeconds(clock_()), text);
  if (!stored.ok()) {
    // The store's message may name file paths or hosts: it goes to the log, and the player
    // only learns that storing failed, for now (a database restarting, a disk full).
    std::fprintf(stderr, "report not stored: %s\n", stored.error().c_str());
    return refuse(503, "report could not be stored, try again later");
  }
  return {200, "text/plain", "sent"};
}

ServiceResponse RequestHandler::answerAdvert(const std::string& placement) const {
  if (placement.empty()) return refuse(400, "advert placement is empty");
  const auto advert = HouseAdverts::find(placement);
  if (!advert) return refuse(404, "no advert for this placement");
  return {200, "application/x-www-form-urlencoded",
          FormBody::encode({{"title", advert->title}, {"seconds", std::to_string(advert->seconds)}})};
}

}  // namespace kart::service
