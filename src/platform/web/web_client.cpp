#include "web_client.h"

#include "form_escape.h"

namespace kart {
namespace {

// Answers come from our own service, but a proxy or captive portal could
// send anything: keep whatever cannot be decoded instead of failing.
std::string unescape(std::string_view in) { return *formUnescape(in, false); }

}  // namespace

std::string encodeForm(const FormFields& fields) { return encodeFormFields(fields); }

std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> fields;
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    fields.emplace_back(unescape(pair.substr(0, eq)),
                        eq == std::string_view::npos ? std::string{} : unescape(pair.substr(eq + 1)));
  }
  return fields;
}

}  // namespace kart
