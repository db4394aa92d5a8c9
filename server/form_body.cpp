/*
 * Splits a form body into decoded name and value pairs, kept in arrival order with repeats; one
 * bad field fails the whole parse, so no partial form gets out.
 */
#include "form_body.h"

#include <optional>

#include "platform/web/form_escape.h"

namespace kart::service {
Result<FormBody> FormBody::parse(std::string_view body) {
  FormBody form;
  std::size_t start = 0;
  // For "a=1&" start goes 0, 4, 5: at 4 the pair is empty and skipped, and 5 is past the size and
  // ends the loop.
  while (start <= body.size() && !body.empty()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(start, end - start);
    // Browsers and curl never emit empty pairs, but a trailing '&' is harmless.
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      // Splitting comes before unescaping, so %26 and %3D stay data. Without '=' the whole pair is
      // the name; "a=b=c" has the value "b=c".
      auto name = formUnescape(pair.substr(0, eq), true);
      auto value = formUnescape(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), true);
      if (!name || !value) return Result<FormBody>::failure("malformed percent escape");
      if (name->empty()) return Result<FormBody>::failure("field without a name");
      form.fields_.emplace_back(std::move(*name), std::move(*value));
    }
    start = end + 1;
  }
  return Result<FormBody>::success(std::move(form));
}

std::string FormBody::encode(const std::vector<Field>& fields) { return encodeFormFields(fields); }

std::size_t FormBody::count(std::string_view name) const {
  std::size_t n = 0;
  for (const auto& field : fields_) n += field.first == name ? 1 : 0;
  return n;
}

const std::string* FormBody::find(std::string_view name) const {
  for (const auto& field : fields_) {
    if (field.first == name) return &field.second;
  }
  return nullptr;
}

}  // namespace kart::service
